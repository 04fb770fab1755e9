// Key press and release with virtual-key codes. Esc stops the running game
// (the one stop of the system, also used by the menu and the ROM loader); Enter
// starts Pacman while no game is on screen.
#ifndef VELBOR_CONTROL_KEYBOARD_H
#define VELBOR_CONTROL_KEYBOARD_H

#include <cstdint>

namespace emu {

constexpr std::int16_t EscKey = 27;
constexpr std::int16_t EnterKey = 13;
void HandleKeyDown(std::int16_t keyCode, std::int16_t shift);
void HandleKeyUp(std::int16_t keyCode, std::int16_t shift);
// Lets go of every held key through HandleKeyUp, as the player would: called
// when the game's window loses the keyboard (focus out, a menu or a dialog
// opening, a switch between window and full screen).
void ReleaseHeldKeys();
// The CPU has run a frame on the keys: a key released before any frame saw it
// held goes up now, so a tap between two frames shows held for one frame.
void EndKeyFrame();
// The key flags and held-back releases as at program start.
void ResetKeyboardState();

}  // namespace emu

#endif
