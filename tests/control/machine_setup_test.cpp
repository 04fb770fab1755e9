// SetupMachine: the AccessPlane from the memory map and the stop flag; the
// black frame buffers a run starts with; FillMemory.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "control/emu.h"
#include "drivers/catalogue.h"
#include "tests/support/test_platform.h"
#include "z80/z80.h"

namespace {

struct AccessCase {
    std::uint16_t address;
    std::uint8_t type;
};

class MachineSetup : public ::testing::Test {
  protected:
    void Prepare(const drivers::GameDriver& driver) { machine.SetupMachine(driver); }
    void ExpectAccess(const std::vector<AccessCase>& cases) {
        for (const AccessCase& c : cases)
            EXPECT_EQ(machine.Board().AccessByte(c.address), c.type)
                << std::hex << "address 0x" << c.address;
    }
    testing_support::TestPlatform platform;
    emu::Machine& machine = platform.machine;
};

TEST_F(MachineSetup, PacmanAccessPlaneIncludesEachRegionsEnd) {
    Prepare(drivers::DriverAt(0));
    ExpectAccess({{0x0000, AccessRom},
                  {0x3FFF, AccessRom},
                  {0x4000, AccessHandled},
                  {0x5000, AccessHandled},
                  {0x5040, AccessHandled},
                  {0x5041, AccessPlain},
                  {0x504F, AccessPlain},
                  {0x5050, AccessHandled},
                  {0x5070, AccessHandled},
                  {0x5071, AccessPlain},
                  {0x507F, AccessPlain},
                  {0x50BF, AccessHandled},
                  {0x50C0, AccessPlain},
                  {0x7FFF, AccessPlain},
                  {0x8000, AccessPlain},
                  {0xC000, AccessHandled},
                  {0xC800, AccessHandled},
                  {0xC801, AccessPlain}});
}

TEST_F(MachineSetup, MsPacmanAddsItsUpperRom) {
    Prepare(drivers::DriverAt(*drivers::FindDriver("mspacman")));
    ExpectAccess({{0x7FFF, AccessPlain},
                  {0x8000, AccessRom},
                  {0x9FFF, AccessRom},
                  {0xA000, AccessRom},
                  {0xA001, AccessPlain},
                  {0x5040, AccessHandled}});
}

TEST_F(MachineSetup, LaterRegionsWinWhereTheyTouchAndLengthZeroMarksOneAddress) {
    constexpr std::array<drivers::MemoryRegion, 4> map{{
        {0, 0, 0},
        {0x1000, 0x10, AccessRom},      // 0x1000-0x1010
        {0x1010, 0x10, AccessHandled},  // 0x1010-0x1020: shares 0x1010
        {0x2000, 0, AccessHandled},     // 0x2000 only
    }};
    drivers::GameDriver driver = drivers::DriverAt(0);
    driver.MemoryMap = map;
    Prepare(driver);
    ExpectAccess({{0x0FFF, AccessPlain},
                  {0x1000, AccessRom},
                  {0x100F, AccessRom},
                  {0x1010, AccessHandled},
                  {0x1020, AccessHandled},
                  {0x1021, AccessPlain},
                  {0x1FFF, AccessPlain},
                  {0x2000, AccessHandled},
                  {0x2001, AccessPlain}});
}

TEST_F(MachineSetup, ClearsTheStopRequest) {
    machine.State().StopRequested = true;
    Prepare(drivers::DriverAt(0));
    EXPECT_FALSE(machine.StopRequested());
}

// The frames a run starts with are black, whatever the last run left in them.
TEST(RunStart, StartsWithBlackFramesAndNoStopRequest) {
    testing_support::TempDir folder;
    folder.Write("pacman.rom", testing_support::TestProgramRomSet());
    testing_support::TestPlatform platform(folder.Path().string());
    emu::Machine& machine = platform.machine;
    pacmanhw::Board& board = machine.Board();
    board.UsePalettes(drivers::DriverAt(0).Palette);
    board.Frames.TileLayer[20][10] = pacmanhw::PaletteIndex(1, 3);
    board.Frames.Shown[287][223] = pacmanhw::PaletteIndex(1, 3);
    ASSERT_NE(board.ShownColour(223, 287), 0u);
    machine.State().StopRequested = true;
    ASSERT_TRUE(machine.StartRun(drivers::DriverAt(0)));
    EXPECT_EQ(board.Frames.TileLayer[20][10], pacmanhw::NeverComposed);
    EXPECT_EQ(board.ShownColour(223, 287), 0u);
    EXPECT_FALSE(machine.StopRequested());
    machine.EndRun();
}

TEST(FillMemory, EndIsInclusive) {
    emu::Machine machine;
    pacmanhw::MachineMemoryBlock& memory = machine.Board().MachineMemory;
    machine.FillMemory(0x100, 0, 7);
    EXPECT_EQ(memory[0xFF], 0);
    EXPECT_EQ(memory[0x100], 7);
    EXPECT_EQ(memory[0x101], 0);
    machine.FillMemory(0x200, 3, 9);
    EXPECT_EQ(memory[0x203], 9);
    EXPECT_EQ(memory[0x204], 0);
    machine.FillMemory(0, 0x30000, 5);  // the whole block, spare last byte included
    EXPECT_EQ(memory[0x30000], 5);
}

}  // namespace
