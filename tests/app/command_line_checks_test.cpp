// The headless command line's refusals: options only the window uses,
// --no-sound with --wav, a screenshot not named .png, input lines with an
// unknown key, a frame out of order or past --frames; -h as --help and game
// modules in any case. In process, then through the program's exit status and
// messages, where a missing ROM set is told before anything about sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "tests/support/program_run.h"
#include "tests/support/test_archives.h"
#include "tests/support/test_platform.h"

namespace {

using app::CommandLine;

std::optional<CommandLine> Parse(const std::vector<std::string>& arguments, std::string& error) {
    error.clear();
    return app::ParseCommandLine(arguments, error);
}

const std::vector<std::string> Headless{"--headless", "--game", "pacman", "--frames", "10"};

std::vector<std::string> HeadlessWith(std::vector<std::string> more) {
    std::vector<std::string> arguments = Headless;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(CommandLineChecks, HeadlessRefusesWhatOnlyTheWindowUsesNamingItInOneLine) {
    struct Case {
        std::vector<std::string> more;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {{"--scale", "2"}, "--headless does not take --scale, which only the window uses"},
        {{"--scale", "auto", "--no-gamepad", "--8-way"},
         "--headless does not take --scale, --no-gamepad or --8-way, which only the window uses"},
        {{"--scan-lines"},
         "--headless does not take --scan-lines without --full-screen, which only the window "
         "uses"},
        {{"--scan-lines", "--full-screen"}, ""},  // the full-screen picture has them headless too
        {{"--full-screen"}, ""},
        {{"--no-sound"}, ""},
        {{"--no-sound", "--wav", "out.wav"}, "--no-sound and --wav cannot be given together"},
        {{"--wav", "out.wav"}, ""},
        {{"--screenshot", "shot.jpg"},
         "--screenshot writes PNG: its file name must end in .png, not 'shot.jpg'"},
        {{"--screenshot", "shot"},
         "--screenshot writes PNG: its file name must end in .png, not "
         "'shot'"},
        {{"--screenshot", "dir/Shot.PNG"}, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto line = Parse(HeadlessWith(c.more), error);
        EXPECT_EQ(error, c.error) << c.more.front();
        EXPECT_EQ(line.has_value(), c.error.empty()) << c.more.front();
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // The same options stay the window's own.
    std::string error;
    EXPECT_TRUE(Parse({"--scale", "2", "--no-gamepad", "--8-way", "--scan-lines"}, error)) << error;
}

TEST(CommandLineChecks, DashHIsHelpAndGameModulesMatchInAnyCase) {
    std::string error;
    auto line = Parse({"-h"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->mode, CommandLine::Mode::Help);
    EXPECT_FALSE(Parse({"-h", "--version"}, error)) << "-h is --help, alone like it";

    for (const char* spelling : {"PACMAN", "PacMan", "pacman"}) {
        line = Parse({"--game", spelling}, error);
        ASSERT_TRUE(line) << spelling << ": " << error;
        EXPECT_EQ(*line->game, "pacman") << "the catalogue's spelling";
    }
    line = Parse({"--game", "MsPacman"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(*line->game, "mspacman");
    EXPECT_FALSE(Parse({"--game", "pacma"}, error));
    EXPECT_EQ(error.rfind("unknown game 'pacma'", 0), 0u) << error;
}

TEST(CommandLineChecks, InputLinesPressKnownKeysInFrameOrderWithinTheRun) {
    struct Case {
        const char* text;
        long lastFrame;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {"0 down 49\n5 up 49\n5 down 50\n", 10, ""},
        {"1 down 52\n1 down 17\n1 down 84\n2 down 27\n2 down 13\n3 down 38\n4 down 53\n", 0, ""},
        {"10 down 37\n10 up 38\n10 down 39\n10 up 40\n", 10, ""},  // the last frame is in the run
        {"10 down 49\n10 down 65\n", 0,
         "input line 2: key code 65 is none of the keys (49-53, 17, 37-40, 84, 27, 13)"},
        {"# a comment\n\n3 down 54\n", 0,
         "input line 3: key code 54 is none of the keys (49-53, "
         "17, 37-40, 84, 27, 13)"},
        {"1 down 0\n", 0,
         "input line 1: key code 0 is none of the keys (49-53, 17, 37-40, 84, 27, "
         "13)"},
        {"10 down 49\n20 up 49\n15 down 50\n", 0,
         "input line 3: frame 15 comes before frame 20 of the line before"},
        {"5 down 49\n11 up 49\n", 10,
         "input line 2: frame 11 is past the run's 10 frames (--frames)"},
        {"1000000 down 49\n", 0, ""},  // no --frames given: no limit
    };
    for (const Case& c : cases) {
        std::string error;
        const auto keys = app::ParseInputScript(c.text, error, c.lastFrame);
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(keys.has_value(), c.error.empty()) << c.text;
    }
}

using Outcome = testing_support::ProgramOutcome;

class CheckedProgram : public ::testing::Test {
  protected:
    static Outcome Run(const std::vector<std::string>& arguments) {
        return testing_support::RunProgram(VELBOR_PROGRAM, arguments);
    }
    std::string In(const std::string& name) const { return (folder.Path() / name).string(); }

    testing_support::TempDir folder;
};

// Exit status 2 and one line for each refused command line or input script;
// the line number of a bad input line.
TEST_F(CheckedProgram, RefusalsEndWithStatusTwoAndOneLine) {
    folder.Write("roms/pacman.rom", testing_support::TestProgramRomSet());
    testing_support::WriteText(folder.Path() / "late.txt", "5 down 49\n60 up 49\n");
    testing_support::WriteText(folder.Path() / "order.txt", "5 down 49\n4 up 49\n");
    testing_support::WriteText(folder.Path() / "key.txt", "5 down 49\n6 up 49\n7 down 99\n");
    struct Case {
        std::vector<std::string> more;
        std::string says;
    };
    const Case cases[] = {
        {{"--scale", "3"}, "--scale"},
        {{"--no-sound", "--wav", In("out.wav")}, "--no-sound and --wav"},
        {{"--screenshot", In("shot.jpg")}, ".png"},
        {{"--input", In("late.txt")}, "input line 2: frame 60 is past"},
        {{"--input", In("order.txt")}, "input line 2: frame 4 comes before"},
        {{"--input", In("key.txt")}, "input line 3: key code 99"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"--headless", "--game",    "PACMAN",  "--frames",
                                           "50",         "--rom-dir", In("roms")};
        arguments.insert(arguments.end(), c.more.begin(), c.more.end());
        const Outcome outcome = Run(arguments);
        EXPECT_EQ(outcome.status, 2) << c.says << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
    EXPECT_FALSE(std::filesystem::exists(In("shot.jpg")));
    EXPECT_FALSE(std::filesystem::exists(In("out.wav")));

    // The same run with a PNG name and keys in order: a picture and status 0.
    testing_support::WriteText(folder.Path() / "good.txt", "5 down 49\n50 up 49\n");
    const Outcome good =
        Run({"--headless", "--game", "PACMAN", "--frames", "50", "--rom-dir", In("roms"), "--input",
             In("good.txt"), "--screenshot", In("shot.png")});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_TRUE(std::filesystem::exists(In("shot.png")));
}

// No ROM set at all: the missing set is what is told, and nothing about the
// sound PROM; a set without its PROM runs, noting it once.
TEST_F(CheckedProgram, AMissingSetIsToldBeforeAnythingAboutSound) {
    std::filesystem::create_directories(In("empty"));
    const Outcome missing = Run({"--headless", "--game", "pacman", "--frames", "5", "--rom-dir",
                                 In("empty"), "--wav", In("out.wav")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("velbor: Pacman: Missing RomSet\n", 0), 0u) << missing.err;
    EXPECT_EQ(missing.err.find("sound"), std::string::npos) << missing.err;

    folder.Write("roms/pacman.rom", testing_support::TestProgramRomSet());
    const Outcome silent =
        Run({"--headless", "--game", "pacman", "--frames", "5", "--rom-dir", In("roms")});
    EXPECT_EQ(silent.status, 0) << silent.err;
    EXPECT_EQ(silent.err, "velbor: no sound: " + In("roms") + "/pacman/82s126.1m not found\n");
    const Outcome noWav = Run({"--headless", "--game", "pacman", "--frames", "5", "--rom-dir",
                               In("roms"), "--wav", In("out.wav")});
    EXPECT_EQ(noWav.status, 1);
    EXPECT_EQ(noWav.err,
              "velbor: --wav: no sound to record: " + In("roms") + "/pacman/82s126.1m not found\n");
}

// --list-roms: a clone kept whole in its own archive is complete from there;
// one taking the graphics from pacman/ names where each file came from; a
// set without its sound PROM is complete and says so.
TEST_F(CheckedProgram, ListRomsSaysWhereEachFileOfAClonesSetCameFrom) {
    const auto members = [](std::vector<const char*> names) {
        std::vector<testing_support::ArchiveMember> list;
        for (const char* name : names) list.push_back({name, std::vector<std::uint8_t>(0x1000)});
        return list;
    };
    const std::string whole = In("whole"), split = In("split");
    std::filesystem::create_directories(whole);
    std::filesystem::create_directories(split);
    testing_support::WriteArchive(
        whole + "/pacmanm.zip", testing_support::ArchiveFormat::Zip,
        members({"pacman.6e", "pacman.6f", "pacman.6h", "pacman.6j", "pacman.5e", "pacman.5f"}));
    testing_support::WriteArchive(split + "/pacmanm.zip", testing_support::ArchiveFormat::Zip,
                                  members({"pacman.6e", "pacman.6f", "pacman.6h", "pacman.6j"}));
    for (const char* name : {"pacman.5e", "pacman.5f"})
        folder.Write(std::string("split/pacman/") + name, std::vector<std::uint8_t>(0x1000));

    const Outcome wholeList = Run({"--list-roms", "--rom-dir", whole});
    const std::string complete = "\npacmanm   complete: " + whole + "/pacmanm.zip\n";
    const std::size_t at = wholeList.out.find(complete);
    ASSERT_NE(at, std::string::npos) << wholeList.out;
    EXPECT_NE(wholeList.out.compare(at + complete.size(), 2, "  "), 0)
        << "a set from one archive lists no files";
    EXPECT_NE(
        wholeList.out.find("\npacmanm   no sound: " + whole + "/pacmanm.zip member 82s126.1m or " +
                           whole + "/pacman/82s126.1m not found\n"),
        std::string::npos)
        << wholeList.out;
    EXPECT_TRUE(wholeList.err.empty()) << wholeList.err;

    const Outcome splitList = Run({"--list-roms", "--rom-dir", split});
    std::string sources = "\npacmanm   complete: " + split + "/pacmanm.zip, " + split + "/pacman\n";
    for (const char* name : {"pacman.6e", "pacman.6f", "pacman.6h", "pacman.6j"})
        sources += "          " + split + "/pacmanm.zip member " + name + "\n";
    for (const char* name : {"pacman.5e", "pacman.5f"})
        sources += "          " + split + "/pacman/" + name + "\n";
    EXPECT_NE(splitList.out.find(sources), std::string::npos) << splitList.out;
}

}  // namespace
