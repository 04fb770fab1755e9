// The board on the machine setup's real tile layout and AccessPlane, drawn on
// the headless image surface: what a run's first frames rely on.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "hardware/board.h"
#include "hardware/tile_layout.h"
#include "tests/support/board_fixture.h"
#include "tests/support/test_platform.h"

namespace {

constexpr std::uint32_t Red = 0xFF0000;    // palette 1, colour 1
constexpr std::uint32_t White = 0xFFFFFF;  // palette 1, colour 2

// A machine on the test platform, whose ROM folder holds the test program's
// set, with its board set up for the pacman driver and ready to draw.
class BoardSetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        romFolder.Write("pacman.rom", testing_support::TestProgramRomSet());
        Setup(drivers::pacman::Driver);
        board.ScreenReady = true;
    }

    // The parts of a run's start that come from the driver, not from ROM.
    void Setup(const drivers::GameDriver& driver) {
        board.UsePalettes(driver.Palette);
        machine.SetupMachine(driver);
    }

    void Frame() {
        board.ComposeTiles();
        board.RedrawScreen(platform.windows.Surface(0));
    }
    std::uint32_t Shown(int x, int y) { return platform.windows.Image(0).Pixel(x, y); }

    int CodeAt(int column, int row) {
        return board.RamByte(
            static_cast<std::uint16_t>(pacmanhw::VideoRam + pacmanhw::Layout.TileAt[column][row]));
    }

    testing_support::TempDir romFolder;
    testing_support::TestPlatform platform{romFolder.Path().string()};
    emu::Machine& machine = platform.machine;
    pacmanhw::Board& board = machine.Board();
};

TEST_F(BoardSetupTest, SetupGivesEachDriverTheAccessPlaneOfItsMap) {
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const drivers::GameDriver& driver = drivers::DriverAt(index);
        SCOPED_TRACE(std::string(driver.ModuleName));
        board.MachineMemory.fill(0);
        Setup(driver);
        std::array<std::uint8_t, 0x10000> fromSetup{};
        std::copy_n(&board.AccessByte(0), fromSetup.size(), fromSetup.begin());
        ApplyMemoryMap(board, driver);
        for (int a = 0; a < 0x10000; ++a) {
            ASSERT_EQ(fromSetup[a], board.AccessByte(static_cast<std::uint16_t>(a)))
                << "address 0x" << std::hex << a;
        }
    }
}

TEST_F(BoardSetupTest, HiScoreDigitsReadLeftToRightOnTheSecondRow) {
    for (int column = 0; column < 28; ++column) {
        board.RamByte(static_cast<std::uint16_t>(pacmanhw::VideoRam +
                                                 pacmanhw::Layout.TileAt[column][1])) = 0x40;
    }
    board.RamByte(0x4E88) = 0x50;  // 1250
    board.RamByte(0x4E89) = 0x12;
    board.RefreshHiScoreDisplay(0x4E88, 0x43F4);
    std::string row;
    for (int column = 0; column < 28; ++column) {
        const int code = CodeAt(column, 1);
        row += code < 10 ? static_cast<char>('0' + code) : '.';
    }
    EXPECT_EQ(row, ".............1250...........");
}

TEST_F(BoardSetupTest, TilesAndSpritesLandOnTheirScreenPlaces) {
    board.TilePixels[1][0][0] = 1;
    board.WriteHandler(pacmanhw::VideoRam + 64, 1);  // column 27, row 2
    board.WriteHandler(pacmanhw::ColourRam + 64, 1);
    board.SpritePixels[2][0][0] = 1;
    board.RamByte(pacmanhw::SpriteAttributes + 2) = 2 << 2;  // slot 1
    board.RamByte(pacmanhw::SpriteAttributes + 3) = 1;
    board.RamByte(pacmanhw::SpriteCoordinates + 2) = 239 - 100;
    board.RamByte(pacmanhw::SpriteCoordinates + 3) = 272 - 120;
    Frame();
    EXPECT_EQ(Shown(216, 16), Red);
    EXPECT_EQ(Shown(100, 120), Red);

    // The sprite moves away: the next frame paints the tile layer back.
    board.RamByte(pacmanhw::SpriteCoordinates + 2) = 239 - 130;
    Frame();
    EXPECT_EQ(Shown(100, 120), 0u);
    EXPECT_EQ(Shown(130, 120), Red);

    // A cleared surface is painted again completely after ForceFullRedraw.
    platform.windows.Surface(0).Clear();
    board.ForceFullRedraw();
    Frame();
    EXPECT_EQ(Shown(216, 16), Red);
    EXPECT_EQ(Shown(130, 120), Red);
}

// Each run starts on a fresh board: what the last run composed for a cell is
// not taken for the same bytes drawn with the next run's graphics.
TEST_F(BoardSetupTest, ANextRunDrawsItsOwnGraphicsForTheSameVideoRamBytes) {
    ASSERT_TRUE(machine.StartRun(drivers::pacman::Driver));
    board.ScreenReady = true;
    board.TilePixels[1][0][0] = 1;
    board.WriteHandler(pacmanhw::VideoRam + 64, 1);  // column 27, row 2
    board.WriteHandler(pacmanhw::ColourRam + 64, 1);
    Frame();
    ASSERT_EQ(Shown(216, 16), Red);
    machine.EndRun();

    // The next run, other graphics for tile 1, the same bytes written.
    ASSERT_TRUE(machine.StartRun(drivers::pacman::Driver));
    board.ScreenReady = true;
    board.TilePixels[1][0][0] = 2;
    board.WriteHandler(pacmanhw::VideoRam + 64, 1);
    board.WriteHandler(pacmanhw::ColourRam + 64, 1);
    Frame();
    EXPECT_EQ(Shown(216, 16), White);
    EXPECT_EQ(board.Frames.Colours[board.Frames.TileLayer[16][216]], White);  // the composed layer
    machine.EndRun();
}

}  // namespace
