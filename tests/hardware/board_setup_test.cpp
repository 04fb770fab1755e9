// The board on the machine setup's real tile layout and AccessPlane, drawn on
// the headless image surface: what a run's first frames rely on.
#include <array>
#include <cstdint>
#include <string>

#include "control/emu.h"
#include "control/machine_setup.h"
#include "drivers/catalogue.h"
#include "hardware/io_handlers.h"
#include "hardware/screen_renderer.h"
#include "platform/headless/headless_window_system.h"
#include "tests/support/board_fixture.h"

namespace {

using pacmanhw::RamByte;
using pacmanhw::Tiles;

constexpr std::uint32_t Red = 0xFF0000;    // palette 1, colour 1
constexpr std::uint32_t White = 0xFFFFFF;  // palette 1, colour 2

class BoardSetupTest : public BoardTest {
  protected:
    headless::HeadlessWindowSystem windows;

    void SetUp() override {
        BoardTest::SetUp();
        emu::InstallPlatform({.windows = &windows});
        Setup(drivers::pacman::Driver);
        pacmanhw::ScreenReady = true;
    }
    void TearDown() override { emu::InstallPlatform({}); }

    static void Setup(const drivers::GameDriver& driver) {
        drivers::DescribeDriver(driver);
        emu::SetupMachine(driver);
    }

    void Frame() {
        pacmanhw::ComposeTiles();
        pacmanhw::RedrawScreen(windows.Surface(0));
    }
    std::uint32_t Shown(int x, int y) { return windows.Image(0).Pixel(x, y); }

    static int CodeAt(int column, int row) {
        return RamByte(static_cast<std::uint16_t>(pacmanhw::VideoRam + Tiles.TileAt[column][row]));
    }
};

TEST_F(BoardSetupTest, SetupGivesEachDriverTheAccessPlaneOfItsMap) {
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const drivers::GameDriver& driver = drivers::DriverAt(index);
        SCOPED_TRACE(std::string(driver.ModuleName));
        pacmanhw::MachineMemory.fill(0);
        Setup(driver);
        std::array<std::uint8_t, 0x10000> fromSetup{};
        std::copy_n(&pacmanhw::AccessByte(0), fromSetup.size(), fromSetup.begin());
        ApplyMemoryMap(driver);
        for (int a = 0; a < 0x10000; ++a) {
            ASSERT_EQ(fromSetup[a], pacmanhw::AccessByte(static_cast<std::uint16_t>(a)))
                << "address 0x" << std::hex << a;
        }
    }
}

TEST_F(BoardSetupTest, HiScoreDigitsReadLeftToRightOnTheSecondRow) {
    for (int column = 0; column < 28; ++column) {
        RamByte(static_cast<std::uint16_t>(pacmanhw::VideoRam + Tiles.TileAt[column][1])) = 0x40;
    }
    RamByte(0x4E88) = 0x50;  // 1250
    RamByte(0x4E89) = 0x12;
    pacmanhw::RefreshHiScoreDisplay(0x4E88, 0x43F4);
    std::string row;
    for (int column = 0; column < 28; ++column) {
        const int code = CodeAt(column, 1);
        row += code < 10 ? static_cast<char>('0' + code) : '.';
    }
    EXPECT_EQ(row, ".............1250...........");
}

TEST_F(BoardSetupTest, TilesAndSpritesLandOnTheirScreenPlaces) {
    pacmanhw::TilePixels[1][0][0] = 1;
    pacmanhw::WriteHandler(pacmanhw::VideoRam + 64, 1);  // column 27, row 2
    pacmanhw::WriteHandler(pacmanhw::ColourRam + 64, 1);
    pacmanhw::SpritePixels[2][0][0] = 1;
    RamByte(pacmanhw::SpriteAttributes + 2) = 2 << 2;  // slot 1
    RamByte(pacmanhw::SpriteAttributes + 3) = 1;
    RamByte(pacmanhw::SpriteCoordinates + 2) = 239 - 100;
    RamByte(pacmanhw::SpriteCoordinates + 3) = 272 - 120;
    Frame();
    EXPECT_EQ(Shown(216, 16), Red);
    EXPECT_EQ(Shown(100, 120), Red);

    // The sprite moves away: the next frame paints the tile layer back.
    RamByte(pacmanhw::SpriteCoordinates + 2) = 239 - 130;
    Frame();
    EXPECT_EQ(Shown(100, 120), 0u);
    EXPECT_EQ(Shown(130, 120), Red);

    // A cleared surface is painted again completely after ForceFullRedraw.
    windows.Surface(0).Clear();
    pacmanhw::ForceFullRedraw();
    Frame();
    EXPECT_EQ(Shown(216, 16), Red);
    EXPECT_EQ(Shown(130, 120), Red);
}

TEST_F(BoardSetupTest, ANextRunDrawsItsOwnGraphicsForTheSameVideoRamBytes) {
    pacmanhw::TilePixels[1][0][0] = 1;
    pacmanhw::WriteHandler(pacmanhw::VideoRam + 64, 1);  // column 27, row 2
    pacmanhw::WriteHandler(pacmanhw::ColourRam + 64, 1);
    Frame();
    ASSERT_EQ(Shown(216, 16), Red);

    // The next run's set up, other graphics for tile 1, the same bytes written.
    Setup(drivers::pacman::Driver);
    pacmanhw::TilePixels[1][0][0] = 2;
    pacmanhw::WriteHandler(pacmanhw::VideoRam + 64, 1);
    pacmanhw::WriteHandler(pacmanhw::ColourRam + 64, 1);
    Frame();
    EXPECT_EQ(Shown(216, 16), White);
    EXPECT_EQ(pacmanhw::Frames.ComposedFrame[216][16], White);
}

}  // namespace
