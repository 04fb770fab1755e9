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

    line = Parse({"--headless", "--game=hanglyx", "--frames", "600", "--input", "in.txt",
                  "--screenshot", "s.png", "--dump-ram", "r.bin", "--settings", "s.ini"},
                 error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->mode, CommandLine::Mode::Headless);
    EXPECT_EQ(*line->game, "hanglyx");
    EXPECT_EQ(line->frames, 600);
    EXPECT_EQ(line->inputFile, "in.txt");
    EXPECT_EQ(line->screenshotFile, "s.png");
    EXPECT_EQ(line->dumpRamFile, "r.bin");
    EXPECT_EQ(line->settingsFile, "s.ini");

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
        {{"--no-sound=yes"}, "--no-sound takes no value"},
        {{"--frames", "10"}, "--frames needs --headless"},
        {{"--settings", "x.ini"}, "--settings needs --headless"},
        {{"--headless", "--frames", "10"}, "--headless needs --game"},
        {{"--headless", "--game", "pacman"}, "--headless needs --frames"},
        {{"--headless", "--game", "pacman", "--frames", "0"}, "--frames needs a whole number"},
        {{"--headless", "--game", "pacman", "--frames", "-5"}, "--frames needs a whole number"},
        {{"--headless", "--game", "pacman", "--frames", "12x"}, "--frames needs a whole number"},
        {{"--headless", "--game", "pacman", "--frames", "1.5"}, "--frames needs a whole number"},
        {{"--headless", "--game", "pacman", "--frames", "99999999999999999999"},
         "--frames needs a whole number"},
        {{"--help", "--game", "pacman"}, "--help and --version take no other options"},
    };
    for (const auto& [arguments, message] : cases) {
        std::string error;
        EXPECT_FALSE(Parse(arguments, error)) << arguments.front();
        EXPECT_NE(error.find(message), std::string::npos) << "got: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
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
