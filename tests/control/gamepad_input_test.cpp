// The pads on the input ports: directions resolved to the board's 4-way stick
// (the one added last wins) or passed through 8-way, buttons as the coin and
// start keys, and everything let go when the pads stop holding it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/emu.h"
#include "control/gamepad_input.h"
#include "hardware/board_state.h"
#include "hardware/io_handlers.h"
#include "tests/support/joystick_ports.h"
#include "tests/support/test_platform.h"

namespace {

using platform::Bit;
using platform::PadControl;
using platform::PadState;

PadState Holding(std::initializer_list<PadControl> controls) {
    PadState held;
    for (const PadControl control : controls) held.set(Bit(control));
    return held;
}

using testing_support::Stick;

class FakePads final : public platform::Gamepads {
  public:
    PadState held;
    int polls = 0;
    PadState Poll() override {
        ++polls;
        return held;
    }
};

class GamepadInput : public ::testing::Test {
  protected:
    ~GamepadInput() override { emu::InstallGamepads(nullptr, emu::StickWays::Four); }
    testing_support::TestPlatform platform;
};

struct Step {
    std::initializer_list<PadControl> held;
    const char* stick;
};

void Play(const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        emu::ApplyPadState(Holding(steps[i].held));
        EXPECT_EQ(Stick(), steps[i].stick) << "step " << i;
    }
}

TEST_F(GamepadInput, FourWayTheDirectionAddedLastWins) {
    using enum PadControl;
    Play({
        {{Up}, "U"},
        {{Up, Right}, "R"},  // moving up, a press toward up-right turns right
        {{Right}, "R"},
        {{Up, Right}, "U"},  // up added again, after right
        {{Up}, "U"},
        {{Up, Left}, "L"},
        {{Left}, "L"},
        {{Left, Down}, "D"},
        {{Left}, "L"},  // the newer direction let go: the older one again
        {{}, ""},
        {{Up, Left}, "U"},  // both at once: the first in the table
        {{Up, Left, Down}, "D"},
        {{}, ""},
    });
}

TEST_F(GamepadInput, EightWayPassesDiagonalsThrough) {
    using enum PadControl;
    emu::InstallGamepads(nullptr, emu::StickWays::Eight);
    Play({{{Up}, "U"}, {{Up, Right}, "UR"}, {{Down, Left}, "DL"}, {{}, ""}});
}

TEST_F(GamepadInput, ButtonsAreTheCoinAndStartKeys) {
    struct Case {
        PadControl control;
        std::uint16_t port;
        std::uint8_t bit;
    };
    for (const Case& c : {Case{PadControl::Coin, 0x5000, 32}, Case{PadControl::Start1, 0x5040, 32},
                          Case{PadControl::Start2, 0x5040, 64}}) {
        emu::ApplyPadState(Holding({c.control}));
        EXPECT_EQ(pacmanhw::ReadHandler(c.port) & c.bit, 0) << Bit(c.control);
        emu::ApplyPadState({});
        EXPECT_EQ(pacmanhw::ReadHandler(0x5000), 255);
        EXPECT_EQ(pacmanhw::ReadHandler(0x5040), 255);
    }
}

TEST_F(GamepadInput, PollingAppliesTheInstalledPadsOnly) {
    FakePads pads;
    emu::PollGamepads();  // none installed: nothing to ask
    pads.held = Holding({PadControl::Left, PadControl::Coin});
    emu::InstallGamepads(&pads, emu::StickWays::Four);
    emu::PollGamepads();
    EXPECT_EQ(pads.polls, 1);
    EXPECT_EQ(Stick(), "L");
    EXPECT_TRUE(pacmanhw::Input.Key3);
    pads.held.reset();  // unplugged: the pads hold nothing
    emu::PollGamepads();
    EXPECT_EQ(Stick(), "");
    EXPECT_FALSE(pacmanhw::Input.Key3);
}

TEST_F(GamepadInput, APadThatNeverHeldADirectionLetsNoKeyGo) {
    emu::HandleKeyDown(38, 0);
    emu::ApplyPadState({});  // the pad never held up: it lets go of nothing
    EXPECT_EQ(Stick(), "U");
}

TEST_F(GamepadInput, AfterEveryKeyWasLetGoThePadPressesAgainWhatItHolds) {
    emu::ApplyPadState(Holding({PadControl::Right, PadControl::Start2}));
    emu::ReleaseHeldKeys();
    EXPECT_EQ(Stick(), "");
    emu::ApplyPadState(Holding({PadControl::Right, PadControl::Start2}));
    EXPECT_EQ(Stick(), "R");
    EXPECT_EQ(pacmanhw::ReadHandler(0x5040) & 64, 0);
}

TEST_F(GamepadInput, ResetForgetsWhatThePadHeld) {
    emu::ApplyPadState(Holding({PadControl::Up}));
    emu::ResetKeyboardState();
    emu::ResetGamepadState();
    emu::ApplyPadState(Holding({PadControl::Up}));
    EXPECT_EQ(Stick(), "U") << "after the reset the pad presses up afresh";
}

}  // namespace
