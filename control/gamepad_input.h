// The pads on the control panel: each poll's held controls become key presses
// and releases through HandleKeyDown and HandleKeyUp. The board's stick is
// 4-way, so of the directions held the one added last wins, unless the pads
// are set to pass diagonals through.
#ifndef VELBOR_CONTROL_GAMEPAD_INPUT_H
#define VELBOR_CONTROL_GAMEPAD_INPUT_H

#include "platform/gamepad.h"

namespace emu {

enum class StickWays { Four, Eight };

// The pads the run loop polls once per frame; nullptr for none.
void InstallGamepads(platform::Gamepads* pads, StickWays ways);

// Polls the installed pads and applies what they hold.
void PollGamepads();

// Applies a merged pad state: presses what became held, releases what let go.
void ApplyPadState(const platform::PadState& held);

// Every held key was let go (the window lost the keyboard): the next poll
// presses again what the pads still hold.
void ForgetPadPresses();

// Forgets what the pads held and when each direction came; the installed pads stay.
void ResetGamepadState();

}  // namespace emu

#endif
