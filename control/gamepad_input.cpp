// The pads' controls as the keyboard's keys: the same virtual-key codes, the
// same handlers, so the input ports see a pad exactly as they see the keys.
// Back stops a game as Esc does, and Start 1 pressed while no game is on
// screen asks for the first game as Enter does.
#include "control/gamepad_input.h"

#include "control/machine.h"

namespace emu {
namespace {

using platform::Bit;
using platform::PadControl;
using platform::PadState;

// The key each board control stands for, in PadControl order; Back is none.
constexpr std::array<std::int16_t, platform::PadControlCount - 1> KeyOfControl{{
    38,  // Up: the up arrow
    40,  // Down
    37,  // Left
    39,  // Right
    51,  // Coin: 3
    49,  // Start1: 1
    50,  // Start2: 2
}};
static_assert(Bit(PadControl::Back) == KeyOfControl.size(), "Back comes last");

// Of the held directions, only the one added last; on a tie, the first in
// PadControl order.
PadState OneDirection(const GamepadState& pads, const PadState& held) {
    PadState resolved = held;
    int newest = -1;
    for (std::size_t d = 0; d < DirectionCount; ++d) {
        resolved.reset(d);
        if (held.test(d) &&
            (newest < 0 || pads.AddedAt[d] > pads.AddedAt[static_cast<std::size_t>(newest)]))
            newest = static_cast<int>(d);
    }
    if (newest >= 0) resolved.set(static_cast<std::size_t>(newest));
    return resolved;
}

}  // namespace

void Machine::InstallGamepads(platform::Gamepads* pads, StickWays ways) {
    pads_.Pads = pads;
    pads_.Ways = ways;
}

void Machine::PollGamepads() {
    if (pads_.Pads) ApplyPadState(pads_.Pads->Poll());
}

void Machine::ApplyPadState(const PadState& held) {
    ++pads_.Polls;
    for (std::size_t d = 0; d < DirectionCount; ++d) {
        if (held.test(d) && !pads_.LastHeld.test(d)) pads_.AddedAt[d] = pads_.Polls;
    }
    const PadState added = held & ~pads_.LastHeld;
    pads_.LastHeld = held;
    if (added.test(Bit(PadControl::Back))) RequestStop();
    if (added.test(Bit(PadControl::Start1)) && run_.Phase == RunPhase::Idle &&
        !services_.windows->Surface(FullScreen()).Visible())
        startRequest_ = 0;
    PadState wanted = pads_.Ways == StickWays::Four ? OneDirection(pads_, held) : held;
    wanted.reset(Bit(PadControl::Back));
    for (std::size_t c = 0; c < KeyOfControl.size(); ++c) {
        if (wanted.test(c) == pads_.Pressed.test(c)) continue;
        if (wanted.test(c))
            HandleKeyDown(KeyOfControl[c], 0);
        else
            HandleKeyUp(KeyOfControl[c], 0);
    }
    pads_.Pressed = wanted;
}

void Machine::ForgetPadPresses() {
    pads_.Pressed.reset();
}

}  // namespace emu
