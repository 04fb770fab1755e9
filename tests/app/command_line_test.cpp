// The command line and the --input script.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using app::CommandLine;

std::optional<CommandLine> Parse(const std::vector<std::string>& arguments, std::string& error) {
    error.clear();
    return app::ParseCommandLine(arguments, error);
}

TEST(CommandLine, GoodArgumentLists) {
    std::string error;
    auto line = Parse({}, error);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->mode, CommandLine::Mode::Desktop);
    EXPECT_FALSE(line->game);
    EXPECT_FALSE(line->noSound);

    line = Parse({"--game", "mspacman", "--rom-dir", "/roms", "--throttle", "--skip-frame",
                  "--scan-lines", "--full-screen", "--no-sound"},
                 error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->mode, CommandLine::Mode::Desktop);
    EXPECT_EQ(*line->game, "mspacman");
    EXPECT_EQ(line->romDirectory, "/roms");
    EXPECT_TRUE(line->throttle && line->skipFrame && line->scanLines && line->fullScreen &&
                line->noSound);
    EXPECT_FALSE(line->noGamepad || line->eightWay);

    line = Parse({"--no-gamepad"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->noGamepad && !line->eightWay);
    line = Parse({"--8-way", "--game", "pacman"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->eightWay && !line->noGamepad);

    line = Parse(
        {"--headless", "--game=hanglyx", "--frames", "600", "--input", "in.txt", "--screenshot",
         "s.png", "--dump-ram", "r.bin", "--settings", "s.ini", "--wav", "w.wav"},
        error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->mode, CommandLine::Mode::Headless);
    EXPECT_EQ(*line->game, "hanglyx");
    EXPECT_EQ(line->frames, 600);
    EXPECT_EQ(line->inputFile, "in.txt");
    EXPECT_EQ(line->screenshotFile, "s.png");
    EXPECT_EQ(line->dumpRamFile, "r.bin");
    EXPECT_EQ(line->settingsFile, "s.ini");
    EXPECT_EQ(line->wavFile, "w.wav");

    line = Parse({"--help"}, error);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->mode, CommandLine::Mode::Help);
    line = Parse({"--version"}, error);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->mode, CommandLine::Mode::Version);
}

TEST(CommandLine, BadArgumentListsNameTheProblem) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"pacman"}, "unexpected argument 'pacman'"},
        {{"--game", "galaxian"}, "unknown game 'galaxian'"},
        {{"--game"}, "--game needs a value"},
        {{"--game", "pacman", "--game", "hangly"}, "--game given twice"},
        {{"--throttle=1"}, "--throttle takes no value"},
        {{"--8-way=yes"}, "--8-way takes no value"},
        {{"--no-gamepad", "--no-gamepad"}, "--no-gamepad given twice"},
        {{"--no-sound=yes"}, "--no-sound takes no value"},
        {{"--frames", "10"}, "--frames needs --headless"},
        {{"--settings", "x.ini"}, "--settings needs --headless"},
        {{"--wav", "x.wav"}, "--wav needs --headless"},
        {{"--headless", "--frames", "10"}, "--headless needs --game"},
        {{"--headless", "--game", "pacman"}, "--headless needs --frames"},
        {{"--headless", "--game", "pacman", "--frames", "0"}, "--frames needs a whole number"},
        {{"--headless", "--game", "pacman", "--frames", "-5"}, "--frames needs a whole number"},
        {{"--headless", "--game", "pacman", "--frames", "12x"}, "--frames needs a whole number"},
        {{"--headless", "--game", "pacman", "--frames", "1.5"}, "--frames needs a whole number"},
        {{"--headless", "--game", "pacman", "--frames", "99999999999999999999"},
         "--frames needs a whole number"},
        {{"--help", "--game", "pacman"}, "--help and --version take no other options"},
        {{"--list-roms", "--throttle"}, "--list-roms takes no other option than --rom-dir"},
        {{"--list-roms", "--headless", "--game", "pacman", "--frames", "5"},
         "--list-roms takes no other option than --rom-dir"},
    };
    for (const auto& [arguments, message] : cases) {
        std::string error;
        EXPECT_FALSE(Parse(arguments, error)) << arguments.front();
        EXPECT_NE(error.find(message), std::string::npos) << "got: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(CommandLine, ListRomsTakesOnlyARomDir) {
    std::string error;
    for (const auto& arguments : {std::vector<std::string>{"--list-roms"},
                                  std::vector<std::string>{"--rom-dir", "/r", "--list-roms"}}) {
        const auto line = Parse(arguments, error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->mode, CommandLine::Mode::ListRoms);
    }
    EXPECT_EQ(Parse({"--list-roms", "--rom-dir=/r"}, error)->romDirectory, "/r");
}

TEST(CommandLine, ScaleTakesOneToEightOrAuto) {
    struct Case {
        const char* value;
        int scale;  // 0: refused
    };
    for (const Case& c : {Case{"1", 1}, Case{"8", 8}, Case{"3", 3},
                          Case{"auto", CommandLine::ScaleAuto}, Case{"0", 0}, Case{"9", 0},
                          Case{"-2", 0}, Case{"2.5", 0}, Case{"Auto", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.value);
        std::string error;
        const auto line = Parse({"--scale", c.value}, error);
        if (c.scale == 0) {
            EXPECT_FALSE(line);
            // An empty value is refused before the option's own check.
            EXPECT_EQ(error, *c.value == '\0'
                                 ? std::string("--scale needs a value, not an empty one")
                                 : std::string("--scale needs a whole number from 1 to 8 or "
                                               "'auto', not '") +
                                       c.value + "'");
        } else {
            ASSERT_TRUE(line) << error;
            EXPECT_EQ(line->scale, c.scale);
        }
    }
    std::string error;
    const auto plain = Parse({"--game", "pacman"}, error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scale, 0);  // not given: the window as it always was
}

TEST(InputScript, ReadsEventsSkippingBlankAndCommentLines) {
    std::string error;
    const auto keys = app::ParseInputScript(
        "# coin, then start\n10 down 51\n12 up 51\r\n\n  40   down 49\n", error);
    ASSERT_TRUE(keys) << error;
    ASSERT_EQ(keys->size(), 3u);
    EXPECT_EQ((*keys)[0].frame, 10);
    EXPECT_TRUE((*keys)[0].down);
    EXPECT_EQ((*keys)[0].keyCode, 51);
    EXPECT_FALSE((*keys)[1].down);
    EXPECT_EQ((*keys)[2].frame, 40);
    EXPECT_EQ((*keys)[2].keyCode, 49);
}

TEST(InputScript, BadLineIsNamedByNumber) {
    const std::pair<std::string, std::string> cases[] = {
        {"10 down 51\n10 press 51\n", "input line 2"},
        {"ten down 51\n", "input line 1"},
        {"10 down\n", "input line 1"},
        {"10 down 51 52\n", "input line 1"},
        {"\n\n10 up -3\n", "input line 3"},
        {"10 up 40000\n", "input line 1"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(app::ParseInputScript(text, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << "got: " << error;
    }
}

}  // namespace
