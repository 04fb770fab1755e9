// The menu commands that do not need a running game.
#include <gtest/gtest.h>

#include "control/emu.h"
#include "drivers/catalogue.h"
#include "platform/file_system.h"
#include "tests/support/test_platform.h"

namespace {

class Commands : public ::testing::Test {
  protected:
    void RunningMenus() {
        platform.windows.SetPlayItemsEnabled(false);
        platform.windows.SetStopEmulationEnabled(true);
        platform.windows.SetCaption("Velbor 0.10 - Ms. Pacman");
    }
    void ExpectIdleAfterStop() {
        EXPECT_TRUE(machine.StopRequested());
        EXPECT_TRUE(platform.windows.PlayItemsEnabled());
        EXPECT_FALSE(platform.windows.StopEmulationEnabled());
        EXPECT_EQ(platform.windows.Caption(), "Velbor 0.10 - No Game Loaded");
    }
    testing_support::TestPlatform platform;
    emu::Machine& machine = platform.machine;
};

TEST_F(Commands, StopEmulationAndResetGameStopAndRestoreTheIdleCaption) {
    RunningMenus();
    machine.StopEmulationCommand();
    ExpectIdleAfterStop();

    machine.State().StopRequested = false;
    RunningMenus();
    machine.ResetGameCommand();
    ExpectIdleAfterStop();
}

TEST_F(Commands, FullScreenWithoutARunOnlyExplains) {
    machine.FullScreenCommand();
    EXPECT_EQ(machine.FullScreen(), 0);
    ASSERT_EQ(platform.messages.shown.size(), 1u);
    EXPECT_EQ(platform.messages.shown[0].text,
              "Emulation must be running to switch into full screen mode.");
    EXPECT_EQ(platform.messages.shown[0].title, "Zepik");
    EXPECT_EQ(platform.messages.shown[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(platform.windows.PumpCount(), 0);
}

TEST_F(Commands, HelpContentsOpensTheHelpFileBesideTheProgram) {
    machine.HelpContentsCommand();
    ASSERT_EQ(platform.help.calls.size(), 1u);
    EXPECT_EQ(platform.help.calls[0].path, platform::FileSystem::ProgramDirectory() + "/Zepik.hlp");
    EXPECT_EQ(platform.help.calls[0].command, platform::HelpContents);
    EXPECT_EQ(platform.help.calls[0].data, 0u);
}

TEST_F(Commands, ClosingTheWindowWithoutARunOnlyRequestsTheStop) {
    machine.State().HiScoreLoaded = true;  // left over from an earlier run
    machine.MainWindowClosing();
    EXPECT_TRUE(machine.StopRequested());
    EXPECT_TRUE(platform.settings.Sections().empty());
}

TEST_F(Commands, PlayIndexOutsideTheMenuOnlySwitchesTheMenus) {
    platform.windows.SetCaption("Velbor 0.10 - No Game Loaded");
    machine.StartGame(drivers::DriverCount);
    EXPECT_FALSE(platform.windows.PlayItemsEnabled());
    EXPECT_TRUE(platform.windows.StopEmulationEnabled());
    EXPECT_EQ(platform.windows.Caption(), "Velbor 0.10 - No Game Loaded");
    EXPECT_EQ(machine.LastRunEnd(), emu::RunEnd::None);
}

}  // namespace
