// The board-test build tool as the build runs it: outputs appear only when
// the input is good; bad input gets a message and leaves earlier outputs alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace fs = std::filesystem;

namespace {

class BoardTestTool : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        directory_ =
            fs::temp_directory_path() /
            ("velbor-boardtest-tool-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    // Runs the tool in the test's folder with the arguments (words apart at
    // spaces); returns its exit status, with what it printed in output.
    int Tool(const std::string& arguments, std::string& output) {
        std::vector<std::string> words;
        std::istringstream split(arguments);
        for (std::string word; split >> word;) words.push_back(word);
        const testing_support::ProgramOutcome run = testing_support::RunProgram(
            BOARDTEST_TOOL, words,
            "cd " + testing_support::ShellQuoted(directory_.string()) + " &&");
        output = run.out + run.err;
        return run.status;
    }

    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(directory_ / name, std::ios::binary) << bytes;
    }
    std::string Contents(const fs::path& path) {
        std::ifstream in(directory_ / path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path directory_;
};

TEST_F(BoardTestTool, ConvertsGoodArtAndKeepsTheOldOutputOnBadArt) {
    Write("good.txt",
          "tile 0\n........\n3.......\n........\n........\n........\n........\n........\n"
          "........\n");
    std::string output;
    ASSERT_EQ(Tool("tiles good.txt tiles.bin", output), 0) << output;
    const std::string rom = Contents("tiles.bin");
    ASSERT_EQ(rom.size(), 0x1000U);
    EXPECT_EQ(static_cast<unsigned char>(rom[15]), 0x44) << "colour 3 at (0, 1)";

    Write("bad.txt", "tile 0\n........\n..4.....\n");
    EXPECT_EQ(Tool("tiles bad.txt tiles.bin", output), 1);
    EXPECT_EQ(output, "boardtest_tool: bad.txt:3: unknown pixel character '4' (use . 1 2 3)\n");
    EXPECT_EQ(Contents("tiles.bin"), rom);
    EXPECT_FALSE(fs::exists(directory_ / "tiles.bin.part"));
}

TEST_F(BoardTestTool, ConvertsTheWaveformsIntoTheDriversFolderAndKeepsThemOnBadArt) {
    std::string art;
    for (int w = 0; w < 8; ++w) {
        art += "wave " + std::to_string(w) + "\n";
        for (int level = 15; level >= 0; --level)
            art += std::string(32, level == w ? '*' : '.') + "\n";
    }
    Write("waves.txt", art);
    std::string output;
    ASSERT_EQ(Tool("waves waves.txt set/pacman/82s126.1m", output), 0) << output;
    const std::string prom = Contents("set/pacman/82s126.1m");
    ASSERT_EQ(prom.size(), 256U);
    for (int w = 0; w < 8; ++w) EXPECT_EQ(prom[static_cast<std::size_t>(32 * w + 31)], w) << w;

    Write("waves.txt", art.substr(0, 12));
    EXPECT_EQ(Tool("waves waves.txt set/pacman/82s126.1m", output), 1);
    EXPECT_EQ(output, "boardtest_tool: waves.txt:2: a row has 32 columns, not 5\n");
    EXPECT_EQ(Contents("set/pacman/82s126.1m"), prom);
}

TEST_F(BoardTestTool, WritesTheRomSetAndRefusesAProgramThatDoesNotFit) {
    Write("program.bin", "\xF3\xC3\x06");
    Write("tiles.bin", std::string(0x1000, '\x5E'));
    Write("sprites.bin", std::string(0x1000, '\x5F'));
    std::string output;
    ASSERT_EQ(Tool("romset program.bin tiles.bin sprites.bin set", output), 0) << output;
    const std::string combined = Contents("set/pacman.rom");
    ASSERT_EQ(combined.size(), 0x6000U);
    EXPECT_EQ(combined.substr(0, 4), std::string("\xF3\xC3\x06\x00", 4));
    const struct {
        const char* file;
        std::size_t offset;
    } singles[] = {{"pacman.6e", 0x0000}, {"pacman.6f", 0x1000}, {"pacman.6h", 0x2000},
                   {"pacman.6j", 0x3000}, {"pacman.5e", 0x4000}, {"pacman.5f", 0x5000}};
    for (const auto& single : singles)
        EXPECT_EQ(Contents(fs::path("set/pacman") / single.file),
                  combined.substr(single.offset, 0x1000))
            << single.file;

    Write("program.bin", std::string(0x4001, '\x00'));
    EXPECT_EQ(Tool("romset program.bin tiles.bin sprites.bin set", output), 1);
    EXPECT_EQ(output,
              "boardtest_tool: program.bin: the program is 16385 bytes, more than the 16384 its "
              "ROMs hold\n");
    EXPECT_EQ(Contents("set/pacman.rom"), combined);

    EXPECT_EQ(Tool("romset missing.bin tiles.bin sprites.bin set", output), 1);
    EXPECT_EQ(output, "boardtest_tool: cannot open missing.bin\n");
    EXPECT_EQ(Tool("tiles", output), 1);
    EXPECT_NE(output.find("usage: boardtest_tool"), std::string::npos);
}

}  // namespace
