// Key press and release with virtual-key codes (Machine's HandleKeyDown,
// HandleKeyUp, ReleaseHeldKeys and EndKeyFrame). Esc stops the running game
// (the one stop of the system); Enter asks for the first game while no game
// is on screen. A key pressed and released before the CPU has run a frame on
// it stays held for that one frame, so a quick tap still reaches the board.
#ifndef VELBOR_CONTROL_KEYBOARD_H
#define VELBOR_CONTROL_KEYBOARD_H

#include <bitset>
#include <cstdint>

namespace emu {

constexpr std::int16_t EscKey = 27;
constexpr std::int16_t EnterKey = 13;
constexpr std::size_t MappedKeyCount = 10;

using KeySet = std::bitset<MappedKeyCount>;

struct KeyboardState {
    KeySet PressedSinceFrame;  // went down since the CPU last ran a frame
    KeySet HeldBackRelease;    // released before any frame saw them down
    bool operator==(const KeyboardState&) const = default;
};

}  // namespace emu

#endif
