// Runs the built board-test ROM set in `velbor --headless` with scripted keys
// and checks RAM, video RAM and the screenshot at fixed frames. Expectations
// come from the board's video layout, the program's screen plan and its art
// files, never from the renderer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "boardtest/art_sheet.h"
#include "tests/boardtest/input_script.h"
#include "tests/support/program_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int Key1 = 49, Key2 = 50, Key3 = 51;
constexpr int KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40;

constexpr std::uint8_t Blank = 0x40, Border = 0x3C, Dot = 0x2E;

// Colours (0x00BBGGRR) of the pacman palettes the checks look at.
using Palette = std::array<std::uint32_t, 4>;
constexpr Palette Palette9{0x000000, 0x0000FF, 0xFF0000, 0x00FFFF};   // title, player
constexpr Palette Palette14{0x000000, 0x000000, 0xFFFFFF, 0x80C0FF};  // dots
constexpr Palette Palette22{0x000000, 0xFFFF00, 0x00FFFF, 0xFFFFFF};  // live values

// The player's starting left and top edge.
constexpr int StartX = 108, StartY = 196;

// Video RAM address of a screen cell. The playfield, rows 2 to 33, is stored
// column by column from the right; the two top and two bottom rows row by
// row from the right.
std::uint16_t VideoAddress(int column, int row) {
    if (row >= 2 && row <= 33)
        return static_cast<std::uint16_t>(0x4000 + (29 - column) * 32 + row - 2);
    const int line = row < 2 ? row + 30 : row - 34;
    return static_cast<std::uint16_t>(0x4000 + line * 32 + 29 - column);
}

// Dots lie on the odd columns 5 to 23 of the even rows 18 to 30.
bool IsDotCell(int column, int row) {
    return column >= 5 && column <= 23 && column % 2 == 1 && row >= 18 && row <= 30 && row % 2 == 0;
}

using boardtest::Script;

// Coin, start, then the player down 5 and right 60 pixels: its centre crosses
// the dots at columns 15, 17, 19 and 21 of row 26.
Script FourDotRound() {
    Script script;
    script.Press(Key3, 10).Press(Key3, 14).Press(Key1, 20);
    script.Hold(KeyDown, 30, 5).Hold(KeyRight, 40, 60);
    return script;
}

struct BoardRunResult {
    std::vector<std::uint8_t> ram;
    QImage screen;

    std::uint8_t At(std::uint16_t address) const { return ram.at(address); }
    std::uint8_t Tile(int column, int row) const { return At(VideoAddress(column, row)); }
    std::uint8_t PaletteOf(int column, int row) const {
        return At(static_cast<std::uint16_t>(VideoAddress(column, row) + 0x400)) & 0x1F;
    }

    // The cells from column, row rightwards read back as characters: both
    // digit sets as digits, the letters, the blank as a space.
    std::string Text(int column, int row, int length) const {
        std::string text;
        for (int k = 0; k < length; ++k) {
            const std::uint8_t code = Tile(column + k, row);
            if (code <= 9)
                text += static_cast<char>('0' + code);
            else if ((code >= 0x30 && code <= 0x39) || (code >= 0x41 && code <= 0x5A))
                text += static_cast<char>(code);
            else if (code == Blank)
                text += ' ';
            else
                text += '?';
        }
        return text;
    }

    std::uint32_t Pixel(int x, int y) const {
        const QRgb p = screen.pixel(x, y);
        return static_cast<std::uint32_t>(qBlue(p) << 16 | qGreen(p) << 8 | qRed(p));
    }
};

boardtest::ArtSheet ReadArt(const std::string& file, const boardtest::SheetFormat& format) {
    std::ifstream in(std::string(BOARDTEST_ART_DIR) + "/" + file);
    std::string error;
    auto sheet = boardtest::ReadArtSheet(in, file, format, error);
    EXPECT_TRUE(sheet) << error;
    return sheet.value_or(boardtest::ArtSheet{});
}

class BoardRun : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        directory_ = fs::temp_directory_path() / ("velbor-boardtest-" + std::string(info->name()) +
                                                  "-" + std::to_string(getpid()));
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    // One headless run of the pacman driver on the board-test set; the
    // settings file persists between runs of the same test.
    BoardRunResult Run(int frames, const Script& script = {},
                       const std::string& romDirectory = BOARDTEST_ROM_DIR) {
        const fs::path input = directory_ / "input.txt", ram = directory_ / "ram.bin",
                       screen = directory_ / "screen.png";
        std::ofstream(input) << script.Text();
        fs::remove(ram);
        fs::remove(screen);
        const testing_support::ProgramOutcome run = testing_support::RunProgram(
            VELBOR_PROGRAM,
            {"--headless", "--game", "pacman", "--rom-dir", romDirectory, "--frames",
             std::to_string(frames), "--input", input.string(), "--screenshot", screen.string(),
             "--dump-ram", ram.string(), "--settings", (directory_ / "settings.ini").string()});
        const std::string output = run.out + run.err;
        EXPECT_EQ(run.status, 0) << output;

        BoardRunResult result;
        std::ifstream dump(ram, std::ios::binary);
        result.ram.assign(std::istreambuf_iterator<char>(dump), {});
        EXPECT_EQ(result.ram.size(), 0x10000U) << output;
        result.ram.resize(0x10000);
        EXPECT_TRUE(result.screen.load(QString::fromStdString(screen.string()))) << output;
        return result;
    }

    // Every pixel of the cell shows the art of its tile code in the palette.
    void ExpectCellShown(const BoardRunResult& run, int column, int row, const Palette& palette) {
        const auto& image = tiles_.images.at(run.Tile(column, row));
        int wrong = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                wrong += run.Pixel(column * 8 + x, row * 8 + y) != palette[image.At(x, y)];
        EXPECT_EQ(wrong, 0) << "pixels wrong in the cell at column " << column << ", row " << row;
    }

    // Every opaque pixel of the sprite shows at its place, mirrored as asked.
    void ExpectSpriteShown(const BoardRunResult& run, int code, int left, int top, int mirror) {
        const auto& image = sprites_.images.at(code);
        int wrong = 0, opaque = 0;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) {
                const std::uint32_t colour = Palette9[image.At(i, j)];
                if (colour == 0) continue;
                ++opaque;
                const int x = left + ((mirror & 2) ? 15 - i : i);
                const int y = top + ((mirror & 1) ? 15 - j : j);
                wrong += run.Pixel(x, y) != colour;
            }
        EXPECT_GT(opaque, 0);
        EXPECT_EQ(wrong, 0) << "sprite " << code << " at " << left << ", " << top << " mirror "
                            << mirror;
    }

    fs::path directory_;
    boardtest::ArtSheet tiles_ = ReadArt("tiles.txt", boardtest::TileSheet);
    boardtest::ArtSheet sprites_ = ReadArt("sprites.txt", boardtest::SpriteSheet);
};

// The sprite registers of slot n.
struct SpriteRegisters {
    int code, mirror, palette, left, top;
};
SpriteRegisters Sprite(const BoardRunResult& run, int slot) {
    const std::uint8_t attribute = run.At(static_cast<std::uint16_t>(0x4FF0 + 2 * slot));
    return {attribute >> 2, attribute & 3,
            run.At(static_cast<std::uint16_t>(0x4FF1 + 2 * slot)) & 0x1F,
            239 - run.At(static_cast<std::uint16_t>(0x5060 + 2 * slot)),
            272 - run.At(static_cast<std::uint16_t>(0x5061 + 2 * slot))};
}

TEST(ScreenCells, FollowTheBoardsVideoLayout) {
    const struct {
        int offset, column, row;
    } cells[] = {{2, 27, 34},  {29, 0, 34},  {34, 27, 35}, {61, 0, 35},  {64, 27, 2},
                 {95, 27, 33}, {96, 26, 2},  {959, 0, 33}, {962, 27, 0}, {989, 0, 0},
                 {994, 27, 1}, {1012, 9, 1}, {1021, 0, 1}};
    for (const auto& cell : cells)
        EXPECT_EQ(VideoAddress(cell.column, cell.row), 0x4000 + cell.offset) << cell.offset;
}

TEST_F(BoardRun, BootShowsTitleFontBorderPortsAndSprites) {
    const BoardRunResult run = Run(60);

    EXPECT_EQ(run.At(0x4040), Border) << "the ready mark";
    EXPECT_EQ(run.Text(5, 4, 17), "VELBOR BOARD TEST");
    EXPECT_EQ(run.Text(1, 5, 26), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (int digit = 0; digit < 10; ++digit) EXPECT_EQ(run.Tile(9 + digit, 6), 0x30 + digit);
    EXPECT_EQ(run.Text(1, 0, 5), "SCORE");
    EXPECT_EQ(run.Text(9, 0, 8), "HI SCORE");
    EXPECT_EQ(run.Text(8, 12, 12), "INSERT COIN ");
    EXPECT_EQ(run.Text(2, 35, 8), "CREDIT 0");

    std::vector<int> palettes;
    for (int column = 0; column < 28; ++column)
        for (int row = 2; row < 34; ++row) {
            if (column != 0 && column != 27 && row != 2 && row != 33) continue;
            EXPECT_EQ(run.Tile(column, row), Border) << column << ", " << row;
            EXPECT_NE(run.PaletteOf(column, row), 0) << column << ", " << row;
            palettes.push_back(run.PaletteOf(column, row));
        }
    std::sort(palettes.begin(), palettes.end());
    EXPECT_GE(std::unique(palettes.begin(), palettes.end()) - palettes.begin(), 4);

    EXPECT_EQ(run.Text(8, 8, 8), "11111111") << "IN0";
    EXPECT_EQ(run.Text(8, 9, 8), "11111111") << "IN1";
    EXPECT_EQ(run.Text(8, 10, 8), "11001001") << "DIP switches, 0xC9";
    EXPECT_EQ(run.Text(1, 1, 6), "    00") << "score";
    EXPECT_EQ(run.Text(11, 1, 6), "    00") << "hi-score";

    for (int column = 5; column < 22; ++column) ExpectCellShown(run, column, 4, Palette9);
    for (int column = 8; column < 16; ++column) ExpectCellShown(run, column, 10, Palette22);
    ExpectCellShown(run, 5, 18, Palette14);
    ExpectCellShown(run, 6, 18, Palette14);

    const SpriteRegisters player = Sprite(run, 1);
    EXPECT_EQ(player.code, 0);
    EXPECT_EQ(player.mirror, 0);
    EXPECT_EQ(player.palette, 9);
    EXPECT_EQ(player.left, StartX);
    EXPECT_EQ(player.top, StartY);
    ExpectSpriteShown(run, 0, StartX, StartY, 0);
    for (int slot = 2; slot <= 5; ++slot) EXPECT_EQ(Sprite(run, slot).code, slot) << slot;
    EXPECT_EQ(run.At(0x506C), 0) << "slot 6 parked off the right edge";
}

TEST_F(BoardRun, CoinAndStartBeginARoundInWhichThePlayerEatsDots) {
    const BoardRunResult run = Run(110, FourDotRound());

    EXPECT_EQ(run.Text(8, 12, 12), "EAT THE DOTS");
    EXPECT_EQ(run.Text(2, 35, 8), "CREDIT 1") << "two coins, one start";

    const SpriteRegisters player = Sprite(run, 1);
    EXPECT_EQ(player.left, StartX + 60);
    EXPECT_EQ(player.top, StartY + 5);
    EXPECT_EQ(player.code, 0);
    EXPECT_EQ(player.mirror, 0);
    ExpectSpriteShown(run, 0, StartX + 60, StartY + 5, 0);

    for (std::uint16_t address : {0x4E80, 0x4E88}) {
        EXPECT_EQ(run.At(address), 0x40) << std::hex << address;
        EXPECT_EQ(run.At(static_cast<std::uint16_t>(address + 1)), 0x00);
        EXPECT_EQ(run.At(static_cast<std::uint16_t>(address + 2)), 0x00);
    }
    EXPECT_EQ(run.Text(1, 1, 6), "    40");
    EXPECT_EQ(run.Text(11, 1, 6), "    40");

    int dots = 0;
    for (int column = 0; column < 28; ++column)
        for (int row = 2; row < 34; ++row) {
            const bool eaten = row == 26 && (column >= 15 && column <= 21);
            const std::uint8_t expected = IsDotCell(column, row) && !eaten ? Dot : Blank;
            if (IsDotCell(column, row) || (row == 26 && column > 5 && column < 23)) {
                EXPECT_EQ(run.Tile(column, row), expected) << column << ", " << row;
            }
            dots += run.Tile(column, row) == Dot;
        }
    EXPECT_EQ(dots, 66);
}

TEST_F(BoardRun, TheJoystickMovesThePlayerAndItsMirrorBitsFollow) {
    const struct {
        int key, frames;
        int code, mirror, left, top;
    } moves[] = {
        {KeyRight, 20, 0, 0, StartX + 20, StartY}, {KeyLeft, 20, 0, 2, StartX - 20, StartY},
        {KeyDown, 20, 1, 0, StartX, StartY + 20},  {KeyUp, 20, 1, 1, StartX, StartY - 20},
        {KeyLeft, 150, 0, 2, 8, StartY},  // stops at the border
        {KeyDown, 100, 1, 0, StartX, 248},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE("key " + std::to_string(move.key) + " for " + std::to_string(move.frames));
        const BoardRunResult run = Run(move.frames + 20, Script().Hold(move.key, 10, move.frames));
        const SpriteRegisters player = Sprite(run, 1);
        EXPECT_EQ(player.code, move.code);
        EXPECT_EQ(player.mirror, move.mirror);
        EXPECT_EQ(player.left, move.left);
        EXPECT_EQ(player.top, move.top);
        ExpectSpriteShown(run, move.code, move.left, move.top, move.mirror);
    }
}

TEST_F(BoardRun, ThePortBitsShowTheKeysHeldNow) {
    const struct {
        std::vector<int> keys;
        std::string in0, in1;
    } cases[] = {
        {{KeyUp, Key3, Key2}, "11011110", "10111110"},
        {{KeyLeft, KeyDown, Key1}, "11110101", "11010101"},
    };
    for (const auto& c : cases) {
        Script script;
        for (const int key : c.keys) script.Down(key, 10);
        for (const int key : c.keys) script.Up(key, 30);  // let go as the last frame ends
        const BoardRunResult run = Run(30, script);
        EXPECT_EQ(run.Text(8, 8, 8), c.in0);
        EXPECT_EQ(run.Text(8, 9, 8), c.in1);
        EXPECT_EQ(run.Text(8, 10, 8), "11001001");
    }
}

TEST_F(BoardRun, CreditsStopAtNine) {
    Script script;
    for (int coin = 0; coin < 11; ++coin) script.Press(Key3, 10 + 4 * coin);
    const BoardRunResult run = Run(70, script);
    EXPECT_EQ(run.Text(2, 35, 8), "CREDIT 9");
    EXPECT_EQ(run.Text(8, 12, 12), "PUSH START  ");
}

// Frame 4 of the jingle (JingleTune and JingleBass in boardtest.asm): voice 1
// plays C5, pitch 523 * 4096 / 6000 = 0x165, on the square (2) at volume 12;
// voice 2 C4, 0xB2, on the triangle (1) at 15; voice 3 is idle. The line and
// the generator's registers show the same values.
TEST_F(BoardRun, TheSoundLineShowsEachVoicesWaveformFrequencyAndVolume) {
    const BoardRunResult idle = Run(20);
    EXPECT_EQ(idle.Text(1, 11, 26), "0 000000 0 000000 0 000000");
    EXPECT_EQ(idle.At(0x5001), 1) << "sound enabled at boot";

    const BoardRunResult run = Run(35, Script().Press(Key3, 10).Press(Key1, 30));
    EXPECT_EQ(run.Text(1, 11, 26), "2 01650C 1 00B20F 0 000000");
    const struct {
        std::uint16_t address;
        std::vector<std::uint8_t> nibbles;
    } registers[] = {
        {0x5045, {2}},
        {0x5050, {0, 5, 6, 1, 0}},
        {0x5055, {12}},
        {0x504A, {1}},
        {0x5056, {2, 0xB, 0, 0}},
        {0x505A, {15}},
        {0x505B, {0, 0, 0, 0}},
        {0x505F, {0}},
    };
    for (const auto& r : registers)
        for (std::size_t n = 0; n < r.nibbles.size(); ++n)
            EXPECT_EQ(run.At(static_cast<std::uint16_t>(r.address + n)), r.nibbles[n])
                << std::hex << r.address + n;
}

TEST_F(BoardRun, TheFrameCounterCountsEveryFrame) {
    const auto shown = [this](int frames) {
        const BoardRunResult run = Run(frames);
        return std::stoi(run.Text(21, 1, 4), nullptr, 16);
    };
    const int early = shown(100);
    EXPECT_GE(early, 90);
    EXPECT_LE(early, 100);
    EXPECT_EQ(shown(400) - early, 300);
}

// A serpentine over all seven dot rows: ten dots each, 700 points.
TEST_F(BoardRun, EatingTheLastDotEndsTheRound) {
    Script script;
    script.Press(Key3, 10).Press(Key1, 14);
    int frame = 20;
    const auto hold = [&](int key, int frames) {
        script.Hold(key, frame, frames);
        frame += frames;
    };
    hold(KeyLeft, 72);  // centre to column 5
    hold(KeyUp, 56);    // and to row 18
    for (int row = 18; row <= 30; row += 2) {
        hold(row % 4 == 2 ? KeyRight : KeyLeft, 144);
        if (row < 30) hold(KeyDown, 16);
    }
    const BoardRunResult run = Run(frame + 10, script);

    EXPECT_EQ(run.Text(8, 12, 12), "INSERT COIN ");
    EXPECT_EQ(run.At(0x4E80), 0x00);
    EXPECT_EQ(run.At(0x4E81), 0x07);
    EXPECT_EQ(run.At(0x4E82), 0x00);
    EXPECT_EQ(run.Text(1, 1, 6), "   700");
    EXPECT_EQ(run.Text(11, 1, 6), "   700");
    for (int column = 0; column < 28; ++column)
        for (int row = 2; row < 34; ++row)
            EXPECT_NE(run.Tile(column, row), Dot) << column << ", " << row;
}

TEST_F(BoardRun, TheHiScoreIsStoredAndRestoredInTheNextRun) {
    Run(600, FourDotRound());

    const BoardRunResult early = Run(300);
    EXPECT_EQ(early.At(0x4E88), 0x00) << "nothing restored before the restore frame";

    const BoardRunResult restored = Run(560);
    EXPECT_EQ(restored.At(0x4E88), 0x40);
    EXPECT_EQ(restored.At(0x4E89), 0x00);
    EXPECT_EQ(restored.At(0x4E8A), 0x00);
    EXPECT_EQ(restored.At(0x43ED), 0) << "the last digit at the games' place";
    EXPECT_EQ(restored.At(0x43EE), 4);
    EXPECT_EQ(restored.Text(11, 1, 6), "    40");
    EXPECT_EQ(restored.Text(1, 1, 6), "    00") << "the score of this run";
    for (int column = 11; column <= 16; ++column) ExpectCellShown(restored, column, 1, Palette22);
}

TEST_F(BoardRun, TheSingleRomFilesBootAsTheCombinedFileDoes) {
    const fs::path singles = directory_ / "singles";
    fs::create_directories(singles);
    fs::copy(fs::path(BOARDTEST_ROM_DIR) / "pacman", singles / "pacman");
    ASSERT_FALSE(fs::exists(singles / "pacman.rom"));

    const BoardRunResult combined = Run(60);
    const BoardRunResult single = Run(60, {}, singles.string());
    EXPECT_TRUE(std::equal(combined.ram.begin(), combined.ram.end(), single.ram.begin()));
    EXPECT_EQ(single.Text(5, 4, 17), "VELBOR BOARD TEST");
    EXPECT_EQ(combined.screen, single.screen);
}

}  // namespace
