// The Z80 CPU core: a library of its own with two C entry points, RESETZ80 and
// EXECZ80. It knows nothing of the board beyond the three memory planes and the
// two handlers it is given. A machine that wants the handlers' code inlined
// builds the engine of z80_core.h over its own bus instead.
#ifndef VELBOR_Z80_Z80_H
#define VELBOR_Z80_Z80_H

#include <cstddef>
#include <cstdint>

extern "C" {

// Memory planes inside the block EXECZ80 receives.
constexpr std::size_t Z80RomPlane = 0x00000;
constexpr std::size_t Z80RamPlane = 0x10000;
constexpr std::size_t Z80AccessPlane = 0x20000;

// Access types held in the AccessPlane, one byte per CPU address.
enum Z80AccessType : std::uint8_t {
    AccessPlain = 0,    // reads and writes use the RamPlane
    AccessRom = 1,      // reads come from the RomPlane, writes are ignored
    AccessHandled = 2,  // reads call ReadHandler, writes call WriteHandler
};

// Each handler gets the block's Context first: the machine it serves.
using Z80ReadHandler = std::uint8_t (*)(void* context, std::uint16_t address);
using Z80WriteHandler = void (*)(void* context, std::uint16_t address, std::uint8_t value);

// The handler block: ReadHandler then WriteHandler, and what they serve. OUT
// reaches WriteHandler with the 8-bit port number as address.
struct MemoryHandlers {
    Z80ReadHandler ReadHandler;
    Z80WriteHandler WriteHandler;
    void* Context;
};

// The whole CPU state in the 32 bytes the program reserves. The layout is
// public so a debugger, a save state or a test can set and read it; EXECZ80
// reads it on entry and writes it back on return.
//
// HALT convention: while Halted is 1, PC stays on the HALT opcode. Accepting an
// interrupt clears Halted and pushes the address after the HALT.
struct Z80Registers {
    std::uint16_t AF, BC, DE, HL;      // main pairs: A, B, D, H in the high byte, F/C/E/L low
    std::uint16_t AF2, BC2, DE2, HL2;  // alternate set, swapped in by EX AF,AF' and EXX
    std::uint16_t IX, IY;              // index registers
    std::uint16_t SP, PC;              // stack pointer, address of the next opcode
    std::uint16_t MEMPTR;              // internal WZ register (shows in BIT n,(HL) flags 3, 5)
    std::uint8_t I;                    // interrupt vector base (high byte of the mode-2 table)
    std::uint8_t R;                    // bit 7 as last written; bits 0-6 count M1 cycles
    std::uint8_t IFF1 : 1;             // maskable interrupts enabled
    std::uint8_t IFF2 : 1;             // copy of IFF1 kept across NMI, read by LD A,I / LD A,R
    std::uint8_t Halted : 1;           // 1 while the CPU sits in HALT
    std::uint8_t EIPending : 1;        // 1 right after EI: no interrupt before the next instruction
    std::uint8_t IM;                   // interrupt mode 0, 1 or 2
    std::uint8_t Q;                    // F if the last instruction set flags, else 0
    std::uint8_t Reserved;
};
static_assert(sizeof(Z80Registers) <= 32, "Z80Registers must fit the 32-byte block");

// Maskable interrupt request: the bit the core clears on acceptance.
constexpr std::uint32_t Z80InterruptBit = 4;

// Power-on state: every register 0 except AF and SP (0xFFFF), interrupts off,
// mode 0, not halted.
void RESETZ80(Z80Registers* registers);

// Runs whole instructions until the T-states run reach *cycleBudget; on return
// *cycleBudget holds the budget minus the T-states run (0 or a small negative
// overshoot). memory points at the RomPlane; RamPlane and AccessPlane follow.
// Before each instruction a request (Z80InterruptBit in *interruptRequest) is
// accepted when IFF1 is set and the EI delay is over: the bit is cleared, HALT
// is left and interruptVector is the byte on the data bus (the instruction in
// mode 0, the table index beside I in mode 2). IN reads 0xFF; OUT calls
// WriteHandler with the 8-bit port number.
void EXECZ80(std::uint8_t* memory, Z80Registers* registers, const MemoryHandlers* handlers,
             std::int32_t* cycleBudget, std::uint32_t* interruptRequest,
             std::uint8_t interruptVector);
}

#endif
