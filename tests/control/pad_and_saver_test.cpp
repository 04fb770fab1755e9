// A pad's Back and Start beside the keyboard's Esc and Enter, and the screen
// saver held off from a run's start to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "tests/support/test_platform.h"

namespace {

using platform::Bit;
using platform::PadControl;
using platform::PadState;

PadState Holding(PadControl control) {
    PadState held;
    held.set(Bit(control));
    return held;
}

// Records the calls in order, as "inhibit: REASON" and "release".
class RecordingScreenSaver final : public platform::ScreenSaver {
  public:
    std::vector<std::string> calls;
    void Inhibit(const std::string& reason) override { calls.push_back("inhibit: " + reason); }
    void Release() override { calls.push_back("release"); }
};

class PadAndSaver : public ::testing::Test {
  protected:
    PadAndSaver() : platform(folder.Path().string()) {
        folder.Write("pacman.rom", testing_support::TestProgramRomSet());
    }

    emu::Platform WithSaver() {
        emu::Platform services = platform.Services();
        services.screenSaver = &saver;
        return services;
    }

    // Started and run until the picture is on screen, as a game is played.
    void StartShowing() {
        ASSERT_TRUE(machine.StartRun(drivers::DriverAt(0)));
        for (int frame = 0; frame < 600 && !platform.windows.Surface(0).Visible(); ++frame)
            machine.RunFrame();
        ASSERT_TRUE(platform.windows.Surface(0).Visible());
    }

    testing_support::TempDir folder;
    testing_support::TestPlatform platform;
    RecordingScreenSaver saver;
    emu::Machine machine{WithSaver()};
};

TEST_F(PadAndSaver, TheScreenSaverIsHeldOffFromTheRunsStartToItsEnd) {
    EXPECT_TRUE(saver.calls.empty());
    ASSERT_TRUE(machine.StartRun(drivers::DriverAt(0)));
    const std::vector<std::string> held{"inhibit: A game is running"};
    EXPECT_EQ(saver.calls, held);
    for (int frame = 0; frame < 30; ++frame) machine.RunFrame();
    EXPECT_EQ(saver.calls, held) << "frames leave the hold alone";
    machine.EndRun();
    const std::vector<std::string> released{"inhibit: A game is running", "release"};
    EXPECT_EQ(saver.calls, released);

    // A second run holds it off again.
    ASSERT_TRUE(machine.StartRun(drivers::DriverAt(0)));
    machine.RunFrame();
    machine.EndRun();
    EXPECT_EQ(saver.calls.size(), 4u);
    EXPECT_EQ(saver.calls.back(), "release");
}

TEST_F(PadAndSaver, ARunWithoutItsRomSetNeverHoldsTheScreenSaverOff) {
    testing_support::TempDir empty;
    testing_support::TestPlatform bare(empty.Path().string());
    emu::Platform services = bare.Services();
    services.screenSaver = &saver;
    emu::Machine missing(services);
    EXPECT_FALSE(missing.StartRun(drivers::DriverAt(0)));
    EXPECT_TRUE(saver.calls.empty());
}

// The desktop's loop releases the hold too when its run ends on a pad's Back
// (Esc, later, only ends a run that Back failed to stop).
TEST_F(PadAndSaver, TheDesktopsRunReleasesTheHoldWhenStopped) {
    platform.windows.SetPumpHook([this] {
        if (machine.State().Phase != emu::RunPhase::Running) return;
        if (machine.FramesCompleted() >= 3) machine.ApplyPadState(Holding(PadControl::Back));
        if (machine.FramesCompleted() >= 10) machine.HandleKeyDown(emu::EscKey, 0);
    });
    machine.StartGame(0);
    platform.windows.SetPumpHook({});
    EXPECT_EQ(machine.FramesCompleted(), 3);
    const std::vector<std::string> calls{"inhibit: A game is running", "release"};
    EXPECT_EQ(saver.calls, calls);
}

// Back on a pad is Esc: the stop requested, the menus back to idle, and no
// key of the board pressed.
TEST_F(PadAndSaver, BackStopsTheGameAsEscDoes) {
    struct Case {
        const char* name;
        void (*press)(emu::Machine&);
    };
    const Case cases[] = {
        {"Esc", [](emu::Machine& m) { m.HandleKeyDown(emu::EscKey, 0); }},
        {"Back", [](emu::Machine& m) { m.ApplyPadState(Holding(PadControl::Back)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartShowing();
        platform.windows.SetPlayItemsEnabled(false);
        platform.windows.SetStopEmulationEnabled(true);
        ASSERT_FALSE(machine.StopRequested());
        c.press(machine);
        EXPECT_TRUE(machine.StopRequested());
        EXPECT_TRUE(platform.windows.PlayItemsEnabled());
        EXPECT_FALSE(platform.windows.StopEmulationEnabled());
        EXPECT_EQ(machine.Board().ReadHandler(0x5000), 255);
        EXPECT_EQ(machine.Board().ReadHandler(0x5040), 255);
        EXPECT_FALSE(machine.TakeStartRequest());
        machine.EndRun();
        machine.ApplyPadState({});
    }
}

// Start 1 (the pad's Start, or A) at the title picture asks for the first
// game as Enter does: once per press, and taken once.
TEST_F(PadAndSaver, StartAtTheTitleAsksForTheFirstGameOncePerPress) {
    machine.ApplyPadState(Holding(PadControl::Start1));
    EXPECT_EQ(machine.TakeStartRequest(), std::optional<std::int16_t>(0));
    EXPECT_FALSE(machine.TakeStartRequest()) << "the request is taken once";
    machine.ApplyPadState(Holding(PadControl::Start1));
    EXPECT_FALSE(machine.TakeStartRequest()) << "a held Start is no new press";
    machine.ApplyPadState({});
    EXPECT_FALSE(machine.TakeStartRequest());
    machine.ApplyPadState(Holding(PadControl::Start1));
    EXPECT_EQ(machine.TakeStartRequest(), std::optional<std::int16_t>(0)) << "pressed again";
    machine.ApplyPadState({});

    // Start 2 and the coin are no start of a game.
    for (const PadControl other : {PadControl::Start2, PadControl::Coin}) {
        machine.ApplyPadState(Holding(other));
        EXPECT_FALSE(machine.TakeStartRequest()) << Bit(other);
        machine.ApplyPadState({});
    }
}

// While a game is on screen Start is the board's start button alone.
TEST_F(PadAndSaver, StartDuringAGameIsTheBoardsStartButton) {
    StartShowing();
    machine.ApplyPadState(Holding(PadControl::Start1));
    EXPECT_FALSE(machine.TakeStartRequest());
    EXPECT_EQ(machine.Board().ReadHandler(0x5040) & 32, 0);
    EXPECT_FALSE(machine.StopRequested());
    machine.ApplyPadState({});
    machine.RunFrame();
    EXPECT_EQ(machine.Board().ReadHandler(0x5040), 255);
    machine.EndRun();
}

// Once the run has ended its picture is hidden: Start asks for a game again.
TEST_F(PadAndSaver, AfterTheRunEndsStartAsksAgain) {
    StartShowing();
    machine.ApplyPadState(Holding(PadControl::Back));
    machine.EndRun();
    machine.ApplyPadState(Holding(PadControl::Start1));
    EXPECT_EQ(machine.TakeStartRequest(), std::optional<std::int16_t>(0));
}

}  // namespace
