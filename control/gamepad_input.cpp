// The pads' controls as the keyboard's keys: the same virtual-key codes, the
// same handlers, so the input ports see a pad exactly as they see the keys.
#include "control/gamepad_input.h"

#include <array>
#include <cstdint>

#include "control/emu.h"

namespace emu {
namespace {

using platform::PadState;

// The key each control stands for, in PadControl order.
constexpr std::array<std::int16_t, platform::PadControlCount> KeyOfControl{{
    38,  // Up: the up arrow
    40,  // Down
    37,  // Left
    39,  // Right
    51,  // Coin: 3
    49,  // Start1: 1
    50,  // Start2: 2
}};
constexpr std::size_t DirectionCount = 4;  // Up, Down, Left, Right come first

platform::Gamepads* Pads = nullptr;
StickWays Ways = StickWays::Four;

PadState LastHeld;  // as the pads reported it
PadState Pressed;   // as the keys were given it
std::array<std::uint64_t, DirectionCount> AddedAt{};
std::uint64_t Polls = 0;

// Of the held directions, only the one added last; on a tie, the first in
// PadControl order.
PadState OneDirection(const PadState& held) {
    PadState resolved = held;
    int newest = -1;
    for (std::size_t d = 0; d < DirectionCount; ++d) {
        resolved.reset(d);
        if (held.test(d) && (newest < 0 || AddedAt[d] > AddedAt[static_cast<std::size_t>(newest)]))
            newest = static_cast<int>(d);
    }
    if (newest >= 0) resolved.set(static_cast<std::size_t>(newest));
    return resolved;
}

}  // namespace

void InstallGamepads(platform::Gamepads* pads, StickWays ways) {
    Pads = pads;
    Ways = ways;
}

void PollGamepads() {
    if (Pads) ApplyPadState(Pads->Poll());
}

void ApplyPadState(const PadState& held) {
    ++Polls;
    for (std::size_t d = 0; d < DirectionCount; ++d) {
        if (held.test(d) && !LastHeld.test(d)) AddedAt[d] = Polls;
    }
    LastHeld = held;
    const PadState wanted = Ways == StickWays::Four ? OneDirection(held) : held;
    for (std::size_t c = 0; c < platform::PadControlCount; ++c) {
        if (wanted.test(c) == Pressed.test(c)) continue;
        if (wanted.test(c))
            HandleKeyDown(KeyOfControl[c], 0);
        else
            HandleKeyUp(KeyOfControl[c], 0);
    }
    Pressed = wanted;
}

void ForgetPadPresses() {
    Pressed.reset();
}

void ResetGamepadState() {
    LastHeld.reset();
    Pressed.reset();
    AddedAt.fill(0);
    Polls = 0;
}

}  // namespace emu
