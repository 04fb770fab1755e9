// The board's bound build of the Z80 core against EXECZ80's own build over
// ReadHandler and WriteHandler: one program that reaches every kind of address
// of the board's memory map, run from ROM, from work RAM behind the handlers
// and from plain RAM, must leave RAM, the dirty tiles, the latches and the
// registers the same either way.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "control/program_state.h"
#include "hardware/board_cpu.h"
#include "hardware/io_handlers.h"
#include "tests/support/board_fixture.h"
#include "z80/z80.h"

namespace {

using pacmanhw::RamByte;

void Place(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), &pacmanhw::RomByte(address));
}

constexpr std::uint16_t Routine = 0x0040;  // copied to work RAM and plain RAM, called at both
constexpr std::uint8_t RoutineSize = 0x3D;

void PlaceProgram() {
    Place(0x0000, {
                      0x31, 0xC0,        0x4F,  // LD SP,4FC0h
                      0x3E, 0x10,               // LD A,10h
                      0xD3, 0x00,               // OUT (0),A        vector latch
                      0x21, 0x40,        0x00,  // LD HL,Routine
                      0x11, 0x00,        0x4D,  // LD DE,4D00h      work RAM
                      0x01, RoutineSize, 0x00,  // LD BC,RoutineSize
                      0xED, 0xB0,               // LDIR
                      0x21, 0x40,        0x00,  // LD HL,Routine
                      0x11, 0x00,        0x60,  // LD DE,6000h      plain RAM
                      0x01, RoutineSize, 0x00,  // LD BC,RoutineSize
                      0xED, 0xB0,               // LDIR
                      0xCD, 0x00,        0x4D,  // CALL 4D00h
                      0xCD, 0x00,        0x60,  // CALL 6000h
                      0x76,                     // HALT
                  });
    Place(Routine, {
                       0x3A, 0x00, 0x50,  // LD A,(5000h)     port 0
                       0x32, 0x10, 0x4C,  // LD (4C10h),A
                       0x3A, 0x40, 0x50,  // LD A,(5040h)     port 1
                       0x32, 0x11, 0x4C,  // LD (4C11h),A
                       0x3A, 0x80, 0x50,  // LD A,(5080h)     DIP switches
                       0x32, 0x12, 0x4C,  // LD (4C12h),A
                       0x21, 0x13, 0x4C,  // LD HL,4C13h
                       0x34,              // INC (HL)         calls so far
                       0x7E,              // LD A,(HL)
                       0x32, 0x23, 0xC1,  // LD (C123h),A     mirror of video RAM
                       0x32, 0x05, 0x44,  // LD (4405h),A     colour RAM
                       0x3A, 0x23, 0x41,  // LD A,(4123h)
                       0xC6, 0x30,        // ADD A,30h
                       0x32, 0x00, 0x40,  // LD (4000h),A     video RAM
                       0x3A, 0x23, 0xC1,  // LD A,(C123h)     read through the mirror
                       0x32, 0x14, 0x4C,  // LD (4C14h),A
                       0x32, 0xF2, 0x4F,  // LD (4FF2h),A     sprite attributes
                       0x32, 0x62, 0x50,  // LD (5062h),A     sprite coordinates
                       0x32, 0x45, 0x50,  // LD (5045h),A     sound register
                       0x32, 0xC0, 0x50,  // LD (50C0h),A     watchdog
                       0x32, 0x00, 0x50,  // LD (5000h),A     interrupt enable
                       0xC5,              // PUSH BC
                       0xC1,              // POP BC
                       0xC9,              // RET
                   });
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
    EXPECT_EQ(handlers.registers.PC, 0x0023);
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
