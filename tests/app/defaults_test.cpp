// What the program starts with: the desktop throttled (60 frames a second,
// with sound) unless --no-throttle, over the player's kept settings, which the
// command line overrides for one run; the headless front end unthrottled; and
// the DIP switches --dip sets, as the board-test program reads them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/start_settings.h"
#include "tests/support/program_run.h"
#include "tests/support/test_platform.h"

namespace {

using app::CommandLine;
using app::StartSettings;

CommandLine Parsed(const std::vector<std::string>& arguments) {
    std::string error;
    const auto line = app::ParseCommandLine(arguments, error);
    EXPECT_TRUE(line) << error;
    return line.value_or(CommandLine{});
}

TEST(Defaults, TheDesktopStartsThrottledWithSoundUnlessTheCommandLineOrTheKeptSettingsSayNot) {
    struct Case {
        const char* name;
        std::function<void(ui::KeptSettings&)> keep;
        std::vector<std::string> arguments;
        StartSettings start;
    };
    const auto none = [](ui::KeptSettings&) {};
    const auto unthrottled = [](ui::KeptSettings& k) { k.throttle = false; };
    const auto keptScale = [](ui::KeptSettings& k) {
        k.scaleToFit = true;
        k.fullScreen = true;
        k.eightWay = true;
        k.sound = false;
    };
    const std::vector<Case> cases{
        {"no options", none, {}, {true, true, false, 0, false, false}},
        {"--no-throttle", none, {"--no-throttle"}, {false, true, false, 0, false, false}},
        {"--throttle", none, {"--throttle"}, {true, true, false, 0, false, false}},
        {"--no-sound", none, {"--no-sound"}, {true, false, false, 0, false, false}},
        {"kept unthrottled", unthrottled, {}, {false, true, false, 0, false, false}},
        {"kept unthrottled, --throttle",
         unthrottled,
         {"--throttle"},
         {true, true, false, 0, false, false}},
        {"kept scale and more", keptScale, {}, {true, false, true, 0, true, true}},
        {"kept auto, --scale 3", keptScale, {"--scale", "3"}, {true, false, true, 3, false, true}},
        {"--scale auto --full-screen --8-way",
         none,
         {"--scale", "auto", "--full-screen", "--8-way"},
         {true, true, true, 0, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::KeptSettings kept;
        c.keep(kept);
        const ui::KeptSettings before = kept;
        EXPECT_EQ(app::DesktopStart(kept, Parsed(c.arguments)), c.start);
        EXPECT_EQ(kept, before);  // the command line is for this run only
    }
}

TEST(Defaults, TheHeadlessFrontEndRunsFlatOutUnlessAskedToThrottle) {
    const std::vector<std::string> run{"--headless", "--game", "boardtest", "--frames", "10"};
    EXPECT_FALSE(app::HeadlessThrottle(Parsed(run)));
    auto with = run;
    with.push_back("--no-throttle");
    EXPECT_FALSE(app::HeadlessThrottle(Parsed(with)));
    with.back() = "--throttle";
    EXPECT_TRUE(app::HeadlessThrottle(Parsed(with)));
}

TEST(Defaults, ThrottleAndDipOptionsThatCannotBeMetAreRefusedByName) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--throttle", "--no-throttle"}, "--throttle and --no-throttle cannot be given together"},
        {{"--no-throttle=yes"}, "--no-throttle takes no value"},
        {{"--dip", "Lives=5"}, "--dip needs --game MODULE"},
        {{"--game", "pacman", "--dip", "Lives=4"}, "DIP switch Lives of pacman has no setting '4'"},
        {{"--game", "mspacman", "--dip", "GhostNames=alternate"},
         "mspacman has no DIP switch 'GhostNames'"},
        {{"--game", "pacman", "--dip", "Lives"}, "--dip needs NAME=VALUE"},
        {{"--dip", "help", "--throttle"}, "--dip help takes no other option than --game"},
        {{"--dip", "help", "--dip", "Lives=5", "--game", "pacman"},
         "--dip help takes no other option than --game"},
    };
    for (const auto& [arguments, message] : cases) {
        std::string error;
        EXPECT_FALSE(app::ParseCommandLine(arguments, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << "got: " << error;
    }
    const CommandLine dips = Parsed({"--game", "pacman", "--dip", "Lives=5", "--dip=Bonus=none"});
    EXPECT_EQ(dips.dipSettings, (std::vector<std::string>{"Lives=5", "Bonus=none"}));
    EXPECT_EQ(Parsed({"--dip", "help"}).mode, CommandLine::Mode::DipHelp);
}

using Outcome = testing_support::ProgramOutcome;

class DefaultsProgram : public testing::Test {
  protected:
    static Outcome Run(const std::vector<std::string>& arguments) {
        return testing_support::RunProgram(VELBOR_PROGRAM, arguments,
                                           "env -u DISPLAY -u WAYLAND_DISPLAY");
    }
    std::string In(const std::string& name) const { return (folder_.Path() / name).string(); }
    testing_support::TempDir folder_;
};

TEST_F(DefaultsProgram, DipHelpListsAGamesSwitchesWithoutADisplay) {
    const Outcome one = Run({"--dip", "help", "--game", "mspacman"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out.find("mspacman (Ms Pacman): DIP switches\n"), 0u) << one.out;
    EXPECT_NE(one.out.find("  Lives (Lives): 1 2 3 (default) 5\n"), std::string::npos) << one.out;
    EXPECT_EQ(one.out.find("GhostNames"), std::string::npos) << one.out;
    const Outcome all = Run({"--dip", "help"});
    EXPECT_EQ(all.status, 0);
    for (const char* game : {"pacman (Pacman)", "hanglyx", "boardtest (Board Test)"})
        EXPECT_NE(all.out.find(game), std::string::npos) << game;
    EXPECT_NE(all.out.find("GhostNames (Ghost names): normal (default) alternate"),
              std::string::npos);
}

// The board-test program keeps the DIP byte it reads at 0x5080 at 0x4C06
// (its label Dip) and shows it on screen; --dip sets it for the run.
TEST_F(DefaultsProgram, TheBoardTestReadsTheDipSwitchesTheCommandLineSets) {
    constexpr std::size_t BoardTestDip = 0x4C06;
    struct Case {
        std::vector<std::string> dips;
        std::uint8_t byte;
    };
    const std::vector<Case> cases{
        {{}, 0xC9},
        {{"Lives=5"}, 0xCD},
        {{"Lives=1", "Bonus=none", "Coinage=free"}, 0xF0},
        {{"Difficulty=hard", "GhostNames=alternate", "Coinage=2coins1credit"}, 0x0B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.dips));
        std::vector<std::string> arguments{"--headless", "--game",      "boardtest",
                                           "--rom-dir",  BOARDTEST_DIR, "--frames",
                                           "30",         "--dump-ram",  In("ram.bin")};
        for (const std::string& dip : c.dips) arguments.insert(arguments.end(), {"--dip", dip});
        const Outcome run = Run(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::uint8_t> ram = testing_support::ReadBytes(In("ram.bin"));
        ASSERT_EQ(ram.size(), 0x10000u);
        EXPECT_EQ(ram[BoardTestDip], c.byte);
    }
}

}  // namespace
