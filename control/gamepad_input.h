// The pads on the control panel: each poll's held controls become key presses
// and releases through HandleKeyDown and HandleKeyUp (Machine's
// InstallGamepads, PollGamepads, ApplyPadState, ForgetPadPresses). The
// board's stick is 4-way, so of the directions held the one added last wins,
// unless the pads are set to pass diagonals through.
#ifndef VELBOR_CONTROL_GAMEPAD_INPUT_H
#define VELBOR_CONTROL_GAMEPAD_INPUT_H

#include <array>
#include <cstdint>

#include "platform/gamepad.h"

namespace emu {

enum class StickWays { Four, Eight };

constexpr std::size_t DirectionCount = 4;  // Up, Down, Left, Right come first

struct GamepadState {
    platform::Gamepads* Pads = nullptr;  // polled once per frame; nullptr for none
    StickWays Ways = StickWays::Four;
    platform::PadState LastHeld;  // as the pads reported it
    platform::PadState Pressed;   // as the keys were given it
    std::array<std::uint64_t, DirectionCount> AddedAt{};
    std::uint64_t Polls = 0;
    bool operator==(const GamepadState&) const = default;
};

}  // namespace emu

#endif
