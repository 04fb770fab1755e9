// The pads on the input ports: directions resolved to the board's 4-way stick
// (the one added last wins) or passed through 8-way, buttons as the coin and
// start keys, and everything let go when the pads stop holding it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/emu.h"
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

struct Step {
    std::initializer_list<PadControl> held;
    const char* stick;
};

class GamepadInput : public ::testing::Test {
  protected:
    void Play(const std::vector<Step>& steps) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            machine.ApplyPadState(Holding(steps[i].held));
            EXPECT_EQ(Stick(board), steps[i].stick) << "step " << i;
        }
    }

    testing_support::TestPlatform platform;
    emu::Machine& machine = platform.machine;
    pacmanhw::Board& board = machine.Board();
};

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
    machine.InstallGamepads(nullptr, emu::StickWays::Eight);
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
        machine.ApplyPadState(Holding({c.control}));
        EXPECT_EQ(board.ReadHandler(c.port) & c.bit, 0) << Bit(c.control);
        machine.ApplyPadState({});
        EXPECT_EQ(board.ReadHandler(0x5000), 255);
        EXPECT_EQ(board.ReadHandler(0x5040), 255);
    }
}

TEST_F(GamepadInput, PollingAppliesTheInstalledPadsOnly) {
    FakePads pads;
    machine.PollGamepads();  // none installed: nothing to ask
    pads.held = Holding({PadControl::Left, PadControl::Coin});
    machine.InstallGamepads(&pads, emu::StickWays::Four);
    machine.PollGamepads();
    EXPECT_EQ(pads.polls, 1);
    EXPECT_EQ(Stick(board), "L");
    EXPECT_TRUE(board.Input.Key3);
    pads.held.reset();  // unplugged: the pads hold nothing
    machine.PollGamepads();
    EXPECT_EQ(Stick(board), "");
    EXPECT_FALSE(board.Input.Key3);
}

TEST_F(GamepadInput, APadThatNeverHeldADirectionLetsNoKeyGo) {
    machine.HandleKeyDown(38, 0);
    machine.ApplyPadState({});  // the pad never held up: it lets go of nothing
    EXPECT_EQ(Stick(board), "U");
}

TEST_F(GamepadInput, AfterEveryKeyWasLetGoThePadPressesAgainWhatItHolds) {
    machine.ApplyPadState(Holding({PadControl::Right, PadControl::Start2}));
    machine.ReleaseHeldKeys();
    EXPECT_EQ(Stick(board), "");
    machine.ApplyPadState(Holding({PadControl::Right, PadControl::Start2}));
    EXPECT_EQ(Stick(board), "R");
    EXPECT_EQ(board.ReadHandler(0x5040) & 64, 0);
}

// What a pad held is the machine's own: a second machine presses up afresh,
// and letting go there leaves the first holding it.
TEST_F(GamepadInput, EachMachineKeepsWhatItsPadHeld) {
    machine.ApplyPadState(Holding({PadControl::Up}));
    emu::Machine second(platform.Services());
    second.ApplyPadState(Holding({PadControl::Up}));
    EXPECT_EQ(Stick(second.Board()), "U") << "a new machine presses up afresh";
    second.ApplyPadState({});
    EXPECT_EQ(Stick(second.Board()), "");
    EXPECT_EQ(Stick(board), "U");
}

}  // namespace
