// The board's bound build of the Z80 core against EXECZ80's own build over
// ReadHandler and WriteHandler: one program that reaches every kind of address
// of the board's memory map, run from ROM, from work RAM behind the handlers
// and from plain RAM, must leave RAM, the dirty tiles, the latches and the
// registers the same either way.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "control/program_state.h"
#include "hardware/board_cpu.h"
#include "hardware/io_handlers.h"
#include "programs/board_regions.h"
#include "tests/support/board_fixture.h"
#include "tests/support/test_platform.h"
#include "z80/z80.h"

namespace {

using pacmanhw::RamByte;

namespace program = z80_programs::board_regions;

// The program in the RomPlane from address 0.
void PlaceProgram() {
    const std::vector<std::uint8_t> image = testing_support::ProgramImage("board_regions");
    std::copy(image.begin(), image.end(), &pacmanhw::RomByte(0));
}

struct BoardAfterRun {
    std::vector<std::uint8_t> ram;
    std::array<bool, pacmanhw::VideoOffsets> tileDirty;
    pacmanhw::BoardLatches latches;
    Z80Registers registers;
};

BoardAfterRun RunProgram(bool bound) {
    emu::ResetProgramState();
    ApplyMemoryMap(drivers::pacman::Driver);
    PlaceProgram();
    pacmanhw::Input.KeyUp = pacmanhw::Input.Key1 = true;
    const MemoryHandlers handlers{&pacmanhw::ReadHandler, &pacmanhw::WriteHandler};
    if (bound) {
        pacmanhw::BindBoardCpu();
    } else {
        Z80BindCore(handlers, nullptr);
    }
    Z80Registers registers;
    RESETZ80(&registers);
    std::int32_t budget = 10000;  // the program needs about 3,500
    std::uint32_t request = 0;
    EXECZ80(pacmanhw::MachineMemory.data(), &registers, &handlers, &budget, &request, 0);
    Z80BindCore(handlers, nullptr);
    BoardAfterRun after{{}, pacmanhw::Tiles.TileDirty, pacmanhw::Latches, registers};
    after.ram.assign(&RamByte(0), &RamByte(0) + 0x10000);
    return after;
}

TEST(BoardCpu, TheBoundBuildLeavesTheBoardAsTheHandlersDo) {
    const BoardAfterRun handlers = RunProgram(false);
    const BoardAfterRun bound = RunProgram(true);

    // The program ran to its HALT, through both copies of the routine.
    EXPECT_EQ(handlers.registers.Halted, 1);
    EXPECT_EQ(handlers.registers.PC, program::Stop);
    EXPECT_EQ(handlers.ram[0x4C13], 2);
    EXPECT_EQ(handlers.ram[0x4C10], 254);  // Up held
    EXPECT_EQ(handlers.ram[0x4C11], 222);  // Up and Key1 held
    EXPECT_EQ(handlers.ram[0x4C12], 201);
    EXPECT_EQ(handlers.ram[0x4123], 2);
    EXPECT_EQ(handlers.ram[0xC123], 0);  // the mirror stores into 0x4123
    EXPECT_EQ(handlers.ram[0x4C14], 2);
    EXPECT_EQ(handlers.ram[0x4000], 0x32);
    EXPECT_EQ(handlers.ram[0x5062], 2);
    EXPECT_TRUE(handlers.tileDirty[0x123] && handlers.tileDirty[0x005] &&
                handlers.tileDirty[0x000]);
    EXPECT_EQ(handlers.latches.InterruptVector, 0x10);
    EXPECT_EQ(handlers.latches.InterruptEnable, 2);

    EXPECT_TRUE(bound.ram == handlers.ram);
    for (std::size_t offset = 0; offset < bound.tileDirty.size(); ++offset) {
        EXPECT_EQ(bound.tileDirty[offset], handlers.tileDirty[offset]) << offset;
    }
    EXPECT_EQ(bound.latches.InterruptVector, handlers.latches.InterruptVector);
    EXPECT_EQ(bound.latches.InterruptEnable, handlers.latches.InterruptEnable);
    EXPECT_EQ(bound.registers.PC, handlers.registers.PC);
    EXPECT_EQ(bound.registers.SP, handlers.registers.SP);
    EXPECT_EQ(bound.registers.AF, handlers.registers.AF);
    EXPECT_EQ(bound.registers.HL, handlers.registers.HL);
    EXPECT_EQ(bound.registers.R, handlers.registers.R);
    EXPECT_EQ(bound.registers.Halted, handlers.registers.Halted);
}

}  // namespace
