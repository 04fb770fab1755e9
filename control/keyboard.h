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

}  // namespace emu

#endif
