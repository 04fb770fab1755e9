// The board's own build of the Z80 core (Board::RunCpu) against EXECZ80 over
// the board's handler block: one program that reaches every kind of address
// of the board's memory map, run from ROM, from work RAM behind the handlers
// and from plain RAM, must leave RAM, the dirty tiles, the latches and the
// registers the same either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "hardware/board.h"
#include "programs/board_regions.h"
#include "tests/support/board_fixture.h"
#include "tests/support/test_platform.h"
#include "z80/z80.h"

namespace {

namespace program = z80_programs::board_regions;

struct BoardAfterRun {
    std::vector<std::uint8_t> ram;
    std::array<bool, pacmanhw::VideoOffsets> tileDirty;
    pacmanhw::BoardLatches latches;
    Z80Registers registers;
};

// A fresh board with the program in its RomPlane from address 0, run once.
BoardAfterRun RunProgram(bool boardCore) {
    const auto board = std::make_unique<pacmanhw::Board>();
    ApplyMemoryMap(*board, drivers::pacman::Driver);
    const std::vector<std::uint8_t> image = testing_support::ProgramImage("board_regions");
    std::copy(image.begin(), image.end(), &board->RomByte(0));
    board->Input.KeyUp = board->Input.Key1 = true;
    Z80Registers registers;
    RESETZ80(&registers);
    std::int32_t budget = 10000;  // the program needs about 3,500
    std::uint32_t request = 0;
    if (boardCore) {
        board->RunCpu(registers, budget, request);
    } else {
        const MemoryHandlers handlers = board->Handlers();
        EXECZ80(board->MachineMemory.data(), &registers, &handlers, &budget, &request,
                board->Latches.InterruptVector);
    }
    BoardAfterRun after{{}, board->Tiles.TileDirty, board->Latches, registers};
    after.ram.assign(&board->RamByte(0), &board->RamByte(0) + 0x10000);
    return after;
}

TEST(BoardCpu, TheBoardsCoreLeavesTheBoardAsTheHandlerBlockDoes) {
    const BoardAfterRun handlers = RunProgram(false);
    const BoardAfterRun board = RunProgram(true);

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

    EXPECT_TRUE(board.ram == handlers.ram);
    for (std::size_t offset = 0; offset < board.tileDirty.size(); ++offset) {
        EXPECT_EQ(board.tileDirty[offset], handlers.tileDirty[offset]) << offset;
    }
    EXPECT_EQ(board.latches.InterruptVector, handlers.latches.InterruptVector);
    EXPECT_EQ(board.latches.InterruptEnable, handlers.latches.InterruptEnable);
    EXPECT_EQ(board.registers.PC, handlers.registers.PC);
    EXPECT_EQ(board.registers.SP, handlers.registers.SP);
    EXPECT_EQ(board.registers.AF, handlers.registers.AF);
    EXPECT_EQ(board.registers.HL, handlers.registers.HL);
    EXPECT_EQ(board.registers.R, handlers.registers.R);
    EXPECT_EQ(board.registers.Halted, handlers.registers.Halted);
}

}  // namespace
