// The driver tables: memory maps as the machine setup applies them, palettes,
// ROM lists, hi-score parameters, the catalogue, and a run taking its driver.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "control/machine.h"
#include "control/waveform_prom.h"
#include "drivers/catalogue.h"
#include "drivers/modules.h"
#include "drivers/plane_bounds.h"
#include "tests/support/board_fixture.h"
#include "tests/support/test_platform.h"
#include "z80/z80.h"

namespace {

using drivers::DriverAt;
using drivers::GameDriver;
struct AccessCase {
    std::uint16_t address;
    std::uint8_t type;
};

// What every driver's map gives these addresses.
constexpr AccessCase BoardAccess[] = {
    {0x0000, AccessRom},     {0x3FFF, AccessRom},     {0x4000, AccessHandled},
    {0x4FFF, AccessHandled}, {0x5000, AccessHandled}, {0x5040, AccessHandled},
    {0x5041, AccessPlain},   {0x504F, AccessPlain},   {0x5050, AccessHandled},
    {0x5070, AccessHandled}, {0x5071, AccessPlain},   {0x507F, AccessPlain},
    {0x5080, AccessHandled}, {0x50BF, AccessHandled}, {0x50C0, AccessPlain},
    {0x5100, AccessPlain},   {0x7FFF, AccessPlain},   {0xA001, AccessPlain},
    {0xC000, AccessHandled}, {0xC800, AccessHandled}, {0xC801, AccessPlain},
};

class DriverTest : public BoardTest {
  protected:
    void ExpectAccess(std::uint16_t address, std::uint8_t type) {
        EXPECT_EQ(board.AccessByte(address), type) << "address 0x" << std::hex << address;
    }
};

TEST_F(DriverTest, EveryMapGivesTheBoardItsAccessTypes) {
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const GameDriver& driver = DriverAt(index);
        SCOPED_TRACE(std::string(driver.ModuleName));
        ApplyMemoryMap(board, driver);
        for (const AccessCase& c : BoardAccess) ExpectAccess(c.address, c.type);
        EXPECT_EQ(driver.MemoryMap[0].Length, 0);
        EXPECT_EQ(driver.MemoryMap[0].Start, 0);
    }
}

TEST_F(DriverTest, OnlyMsPacmanMapsTheUpperProgramRoms) {
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const GameDriver& driver = DriverAt(index);
        SCOPED_TRACE(std::string(driver.ModuleName));
        ApplyMemoryMap(board, driver);
        const bool upper = driver.ModuleName == "mspacman";
        const std::uint8_t type = upper ? AccessRom : AccessPlain;
        for (std::uint16_t address : {0x8000, 0x9FFF, 0xA000}) ExpectAccess(address, type);
        EXPECT_EQ(driver.MemoryMap.size(), upper ? 10u : 9u);
    }
}

TEST_F(DriverTest, AllDriversShareThePacmanPalettes) {
    const drivers::PaletteTable& palette = *drivers::pacman::Driver.Palette;
    EXPECT_EQ(palette[20][1], 0x404080u);
    EXPECT_EQ(palette[1][3], 0x0000FFu);  // red in the low byte
    EXPECT_EQ(palette[31][3], 0xFFFFFFu);
    for (std::uint32_t colour : palette[0]) EXPECT_EQ(colour, 0u);
    for (const auto& colours : palette) EXPECT_EQ(colours[0], 0u);
    for (int index = 0; index < drivers::DriverCount; ++index) {
        EXPECT_EQ(DriverAt(index).Palette, &palette) << DriverAt(index).ModuleName;
    }
}

TEST_F(DriverTest, RomListsPointAtTheRightFolders) {
    struct Case {
        std::string_view module;
        std::size_t entry;
        std::string_view path;
        std::int32_t offset;
    };
    const Case cases[] = {
        {"pacman", 0, "pacman.rom", 0x0000},
        {"pacman", 5, "pacman\\pacman.5e", 0x4000},
        {"pacmanx", 1, "pacmanx\\namcopac.6e", 0x0000},
        {"pacmanx", 5, "pacmanx\\pacman.5e2", 0x4000},
        {"pacmanm", 4, "pacmanm\\pacman.6j", 0x3000},
        {"pacmanm", 5, "pacman\\pacman.5e", 0x4000},
        {"pacmanm", 6, "pacman\\pacman.5f", 0x5000},
        {"puckmanx", 2, "puckmanx\\pacman.6f", 0x1000},
        {"hangly", 6, "hangly\\pacman.5f", 0x5000},
        {"hanglyx", 0, "hanglyx\\pacman.rom", 0x0000},
        {"hanglyx", 5, "pacman\\pacman.5e2", 0x4000},
        {"hanglyx", 6, "pacman\\pacman.5f2", 0x5000},
        {"pacplusx", 6, "pacplusx\\pacplusx.5f2", 0x5000},
        {"mspacman", 0, "mspacman\\mspacman.rom", 0x0000},
        {"mspacman", 5, "mspacman\\boot5", 0x8000},
        {"mspacman", 7, "mspacman\\5e", 0x4000},
        {"mspacman", 8, "mspacman\\5f", 0x5000},
        {"boardtest", 0, "boardtest\\boardtest.rom", 0x0000},
        {"boardtest", 1, "boardtest\\boardtest.6e", 0x0000},
        {"boardtest", 4, "boardtest\\boardtest.6j", 0x3000},
        {"boardtest", 5, "boardtest\\boardtest.5e", 0x4000},
        {"boardtest", 6, "boardtest\\boardtest.5f", 0x5000},
    };
    for (const Case& c : cases) {
        const GameDriver& driver = DriverAt(*drivers::FindDriver(c.module));
        ASSERT_LT(c.entry, driver.RomList.size()) << c.module;
        EXPECT_EQ(driver.RomList[c.entry].Path, c.path) << c.module << " entry " << c.entry;
        EXPECT_EQ(driver.RomList[c.entry].LoadOffset, c.offset) << c.module << " entry " << c.entry;
    }
}

TEST_F(DriverTest, RomSetsFitTheRomPlaneAndCarryBothGraphicsRoms) {
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const GameDriver& driver = DriverAt(index);
        SCOPED_TRACE(std::string(driver.ModuleName));
        const bool ms = driver.ModuleName == "mspacman";
        ASSERT_EQ(driver.RomList.size(), ms ? 9u : 7u);
        EXPECT_EQ(driver.RomList[0].LoadOffset, 0);
        EXPECT_EQ(driver.RomList[0].Length, ms ? 0xA000 : 0x6000);
        int tiles = 0, sprites = 0;
        for (std::size_t k = 0; k < driver.RomList.size(); ++k) {
            const drivers::RomFileEntry& entry = driver.RomList[k];
            EXPECT_GE(entry.LoadOffset, 0) << entry.Path;
            EXPECT_GT(entry.Length, 0) << entry.Path;
            EXPECT_LE(entry.LoadOffset + entry.Length, 0x10000) << entry.Path;
            if (k == 0) continue;
            EXPECT_EQ(entry.Length, 0x1000) << entry.Path;
            EXPECT_NE(entry.Path.find('\\'), std::string_view::npos) << entry.Path;
            tiles += entry.LoadOffset == 0x4000 ? 1 : 0;
            sprites += entry.LoadOffset == 0x5000 ? 1 : 0;
        }
        EXPECT_EQ(tiles, 1);
        EXPECT_EQ(sprites, 1);
    }
}

// The bounds every driver file asserts at compile time, at their edges.
TEST(PlaneBounds, RomEntriesAndRegionsMustLieInsideTheirPlane) {
    struct RomCase {
        std::int32_t offset, length;
        bool fits;
    };
    const RomCase roms[] = {
        {0x0000, 0x10000, true}, {0xF000, 0x1000, true},    {0xF001, 0x1000, false},
        {0xFFFF, 1, true},       {0x10000, 0, true},        {0x10000, 1, false},
        {-1, 0x10, false},       {0x0000, -1, false},       {0x0000, 0x10001, false},
        {0x7FFFFFFF, 2, false},  {0x10, 0x7FFFFFFF, false},
    };
    for (const RomCase& c : roms) {
        EXPECT_EQ(drivers::InRomPlane({"x\\y", c.offset, c.length}), c.fits)
            << std::hex << c.offset << " + " << c.length;
    }
    struct RegionCase {
        std::int32_t start, length;
        bool fits;
    };
    const RegionCase regions[] = {
        {0xC000, 0x0800, true},  {0xFFFF, 0, true},         {0xFFF0, 0x000F, true},
        {0xFFF0, 0x0010, false}, {0x0000, 0xFFFF, true},    {0x0000, 0x10000, false},
        {-1, 0, false},          {0x10000, 0, false},       {0x0000, -1, false},
        {0x7FFFFFFF, 1, false},  {0x10, 0x7FFFFFFF, false},
    };
    for (const RegionCase& c : regions) {
        EXPECT_EQ(drivers::InAccessPlane({c.start, c.length, AccessHandled}), c.fits)
            << std::hex << c.start << " + " << c.length;
    }
}

TEST(PlaneBounds, OneStrayRowFailsTheWholeDriver) {
    constexpr drivers::RomFileEntry roms[] = {{"a.rom", 0, 0x6000}, {"b\\c", 0xF800, 0x1000}};
    constexpr drivers::MemoryRegion map[] = {{0, 0, 0}, {0xFFFF, 1, AccessHandled}};
    GameDriver driver = DriverAt(0);
    EXPECT_TRUE(drivers::TablesFitTheirPlanes(driver));
    driver.RomList = roms;
    EXPECT_FALSE(drivers::TablesFitTheirPlanes(driver));
    driver = DriverAt(0);
    driver.MemoryMap = map;
    EXPECT_FALSE(drivers::TablesFitTheirPlanes(driver));
}

TEST_F(DriverTest, CatalogueRowsAndHiScoreParameters) {
    struct Row {
        std::string_view module, menu, window, section;
        std::int32_t restoreFrame, hiScoreLength;
    };
    const Row rows[] = {
        {"pacman", "Pacman", "Velbor 0.10 - Pacman", "PacmanHiScore", 528, 3},
        {"pacmanx", "Pacman (Set II)", "Velbor 0.10 - Pacman (Set II)", "PacmanXHiScore", 528, 3},
        {"pacmanm", "Pacman (MidWay License)", "Velbor 0.10 - Pacman (Midway License)",
         "PacmanMHiScore", 528, 3},
        {"pacplusx", "Pacman Plus (Set II)", "Velbor 0.10 - Pac Plus (Set II)", "PacPlusXHiScore",
         528, 3},
        {"puckmanx", "PuckMan (Set II)", "Velbor 0.10 - Puckman (Set II)", "PuckmanXHiScore", 528,
         3},
        {"mspacman", "Ms Pacman", "Velbor 0.10 - Ms. Pacman", "MsPacmanHiScore", 304, 4},
        {"hangly", "Hangly Man", "Velbor 0.10 - Hangly Man", "HanglyHiScore", 528, 3},
        {"hanglyx", "Hangly Man (Set II)", "Velbor 0.10 - Hangly Man (Set II)", "HanglyXHiScore",
         528, 3},
        {"boardtest", "Board Test", "Velbor 0.10 - Board Test", "BoardTestHiScore", 528, 3},
    };
    static_assert(std::size(rows) == drivers::DriverCount);
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const Row& row = rows[index];
        const GameDriver& driver = DriverAt(index);
        SCOPED_TRACE(std::string(row.module));
        EXPECT_EQ(driver.ModuleName, row.module);
        EXPECT_EQ(driver.MenuIndex, index);
        EXPECT_EQ(driver.MenuCaption, row.menu);
        EXPECT_EQ(driver.WindowCaption, row.window);
        EXPECT_EQ(driver.HiScoreSection, row.section);
        // The board test never reads another game's section.
        const bool ownOnly =
            row.section == "PacmanHiScore" || row.module == "mspacman" || row.module == "boardtest";
        EXPECT_EQ(driver.SharedHiScoreSection, ownOnly ? "" : "PacmanHiScore");
        EXPECT_EQ(driver.RestoreFrame, row.restoreFrame);
        ASSERT_EQ(driver.HiScoreRanges.size(), 1u);
        EXPECT_EQ(driver.HiScoreRanges[0].Start, 0x4E88);
        EXPECT_EQ(driver.HiScoreRanges[0].Length, row.hiScoreLength);
        EXPECT_EQ(driver.ScreenWidth, 224);
        EXPECT_EQ(driver.ScreenHeight, 288);
        EXPECT_EQ(drivers::FindDriver(row.module), index);
    }
}

// The board test is listed last and keeps to its own folder: its combined
// file and its waveform PROM lie there, never beside a Pacman set.
TEST_F(DriverTest, TheBoardTestComesLastInAFolderOfItsOwn) {
    const GameDriver& test = DriverAt(drivers::DriverCount - 1);
    EXPECT_EQ(test.ModuleName, "boardtest");
    EXPECT_EQ(drivers::FindDriver("boardtest"), drivers::DriverCount - 1);
    for (const drivers::RomFileEntry& entry : test.RomList)
        EXPECT_EQ(entry.Path.substr(0, 10), "boardtest\\") << entry.Path;
    EXPECT_EQ(emu::WaveformPromPaths(test), std::vector<std::string>{"boardtest\\82s126.1m"});
    EXPECT_EQ(test.MemoryMap.data(), DriverAt(0).MemoryMap.data());
}

TEST_F(DriverTest, UnknownModulesAndIndicesAreRefused) {
    for (std::string_view name : {"", "galaxian", "Pacman", "pacman ", "pacma"}) {
        EXPECT_FALSE(drivers::FindDriver(name).has_value()) << '"' << name << '"';
    }
    EXPECT_THROW(DriverAt(-1), std::out_of_range);
    EXPECT_THROW(DriverAt(drivers::DriverCount), std::out_of_range);
}

// A run takes its driver's record and palettes on a board fresh but for the
// keys and the interrupt-enable latch: nothing the last run left in the tile
// tables or video RAM carries over.
TEST(DriverInstall, ARunTakesItsDriverOnAFreshBoard) {
    testing_support::TempDir romFolder;
    romFolder.Write("pacman.rom", testing_support::TestProgramRomSet());
    romFolder.Write("mspacman/mspacman.rom", testing_support::TestProgramRomSet());
    testing_support::TestPlatform platform(romFolder.Path().string());
    emu::Machine& machine = platform.machine;
    pacmanhw::Board& board = machine.Board();
    ASSERT_EQ(board.Palette, &pacmanhw::BlackPalettes);
    board.Tiles.TileDirty[17] = true;
    board.RamByte(pacmanhw::VideoRam + 400) = 0x55;

    ASSERT_TRUE(machine.StartRun(DriverAt(5)));
    EXPECT_EQ(&machine.CurrentDriver(), &DriverAt(5));
    EXPECT_EQ(board.Palette, DriverAt(5).Palette);
    EXPECT_TRUE(board.Tiles == pacmanhw::TileTables{});
    EXPECT_EQ(board.RamByte(pacmanhw::VideoRam + 400), 0);
    machine.EndRun();

    ASSERT_TRUE(machine.StartRun(DriverAt(0)));
    EXPECT_EQ(machine.CurrentDriver().ModuleName, "pacman");
    EXPECT_EQ(machine.CurrentDriver().MemoryMap.size(), 9u);
    EXPECT_EQ(machine.CurrentDriver().HiScoreRanges[0].Length, 3);
    machine.EndRun();
}

}  // namespace
