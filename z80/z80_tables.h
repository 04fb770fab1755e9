// Lookup tables of the Z80 core: flag bits, the sign/zero/parity flag bytes of
// every result and the T-states of each opcode of the unprefixed, DD/FD and ED
// tables.
#ifndef VELBOR_Z80_Z80_TABLES_H
#define VELBOR_Z80_Z80_TABLES_H

#include <array>
#include <cstdint>

namespace velbor::z80 {

enum Flag : std::uint8_t {
    FlagC = 0x01,
    FlagN = 0x02,
    FlagP = 0x04,  // parity / overflow
    FlagX = 0x08,  // undocumented bit 3
    FlagH = 0x10,
    FlagY = 0x20,  // undocumented bit 5
    FlagZ = 0x40,
    FlagS = 0x80,
};

using ByteTable = std::array<std::uint8_t, 256>;

// S, Z and the undocumented bits 5 and 3 of a result byte.
constexpr ByteTable kSZ53 = [] {
    ByteTable t{};
    for (int v = 0; v < 256; ++v) {
        t[v] = static_cast<std::uint8_t>((v & (FlagS | FlagY | FlagX)) | (v == 0 ? FlagZ : 0));
    }
    return t;
}();

// As kSZ53, plus P set when the byte has even parity.
constexpr ByteTable kSZ53P = [] {
    ByteTable t{};
    for (int v = 0; v < 256; ++v) {
        int ones = 0;
        for (int bit = 0; bit < 8; ++bit) ones += (v >> bit) & 1;
        t[v] = static_cast<std::uint8_t>(kSZ53[v] | ((ones & 1) == 0 ? FlagP : 0));
    }
    return t;
}();

// T-states of unprefixed opcodes. Conditional jumps, calls and returns list the
// not-taken figure; the taken path adds the rest. CB, DD, ED and FD count in
// their own tables.
constexpr ByteTable kMainCycles = {
    /* 0x00 */ 4, 10, 7,  6,  4,  4,  7,  4,  4, 11, 7,  6,  4,  4,  7, 4,
    /* 0x10 */ 8, 10, 7,  6,  4,  4,  7,  4,  7, 11, 7,  6,  4,  4,  7, 4,
    /* 0x20 */ 7, 10, 16, 6,  4,  4,  7,  4,  7, 11, 16, 6,  4,  4,  7, 4,
    /* 0x30 */ 7, 10, 13, 6,  11, 11, 10, 4,  7, 11, 13, 6,  4,  4,  7, 4,
    /* 0x40 */ 4, 4,  4,  4,  4,  4,  7,  4,  4, 4,  4,  4,  4,  4,  7, 4,
    /* 0x50 */ 4, 4,  4,  4,  4,  4,  7,  4,  4, 4,  4,  4,  4,  4,  7, 4,
    /* 0x60 */ 4, 4,  4,  4,  4,  4,  7,  4,  4, 4,  4,  4,  4,  4,  7, 4,
    /* 0x70 */ 7, 7,  7,  7,  7,  7,  4,  7,  4, 4,  4,  4,  4,  4,  7, 4,
    /* 0x80 */ 4, 4,  4,  4,  4,  4,  7,  4,  4, 4,  4,  4,  4,  4,  7, 4,
    /* 0x90 */ 4, 4,  4,  4,  4,  4,  7,  4,  4, 4,  4,  4,  4,  4,  7, 4,
    /* 0xA0 */ 4, 4,  4,  4,  4,  4,  7,  4,  4, 4,  4,  4,  4,  4,  7, 4,
    /* 0xB0 */ 4, 4,  4,  4,  4,  4,  7,  4,  4, 4,  4,  4,  4,  4,  7, 4,
    /* 0xC0 */ 5, 10, 10, 10, 10, 11, 7,  11, 5, 10, 10, 0,  10, 10, 7, 11,
    /* 0xD0 */ 5, 10, 10, 11, 10, 11, 7,  11, 5, 4,  10, 11, 10, 0,  7, 11,
    /* 0xE0 */ 5, 10, 10, 19, 10, 11, 7,  11, 5, 4,  10, 4,  10, 0,  7, 11,
    /* 0xF0 */ 5, 10, 10, 4,  10, 11, 7,  11, 5, 6,  10, 4,  10, 0,  7, 11,
};

// T-states of DD/FD-prefixed opcodes that use IX or IY, prefix included. An
// opcode the prefix leaves alone lists only the prefix's 4; the opcode then
// counts its own. DD CB / FD CB count in the index bit-operation code.
constexpr ByteTable kIndexCycles = {
    /* 0x00 */ 4,  4,  4,  4,  4,  4,  4,  4,  4, 15, 4,  4,  4, 4, 4,  4,
    /* 0x10 */ 4,  4,  4,  4,  4,  4,  4,  4,  4, 15, 4,  4,  4, 4, 4,  4,
    /* 0x20 */ 4,  14, 20, 10, 8,  8,  11, 4,  4, 15, 20, 10, 8, 8, 11, 4,
    /* 0x30 */ 4,  4,  4,  4,  23, 23, 19, 4,  4, 15, 4,  4,  4, 4, 4,  4,
    /* 0x40 */ 4,  4,  4,  4,  8,  8,  19, 4,  4, 4,  4,  4,  8, 8, 19, 4,
    /* 0x50 */ 4,  4,  4,  4,  8,  8,  19, 4,  4, 4,  4,  4,  8, 8, 19, 4,
    /* 0x60 */ 8,  8,  8,  8,  8,  8,  19, 8,  8, 8,  8,  8,  8, 8, 19, 8,
    /* 0x70 */ 19, 19, 19, 19, 19, 19, 4,  19, 4, 4,  4,  4,  8, 8, 19, 4,
    /* 0x80 */ 4,  4,  4,  4,  8,  8,  19, 4,  4, 4,  4,  4,  8, 8, 19, 4,
    /* 0x90 */ 4,  4,  4,  4,  8,  8,  19, 4,  4, 4,  4,  4,  8, 8, 19, 4,
    /* 0xA0 */ 4,  4,  4,  4,  8,  8,  19, 4,  4, 4,  4,  4,  8, 8, 19, 4,
    /* 0xB0 */ 4,  4,  4,  4,  8,  8,  19, 4,  4, 4,  4,  4,  8, 8, 19, 4,
    /* 0xC0 */ 4,  4,  4,  4,  4,  4,  4,  4,  4, 4,  4,  0,  4, 4, 4,  4,
    /* 0xD0 */ 4,  4,  4,  4,  4,  4,  4,  4,  4, 4,  4,  4,  4, 4, 4,  4,
    /* 0xE0 */ 4,  14, 4,  23, 4,  15, 4,  4,  4, 8,  4,  4,  4, 4, 4,  4,
    /* 0xF0 */ 4,  4,  4,  4,  4,  4,  4,  4,  4, 10, 4,  4,  4, 4, 4,  4,
};

// T-states of ED-prefixed opcodes, prefix included. Repeating block
// instructions add 5 per repeat. Opcodes outside 0x40-0x7F and the block
// group are 8-T-state no-ops.
constexpr ByteTable kEdCycles = [] {
    // One row of eight for 0x40-0x7F: IN r,(C); OUT (C),r; SBC/ADC HL,rr;
    // LD (nn),rr / LD rr,(nn); NEG; RETN/RETI; IM; the last column differs.
    constexpr std::uint8_t row[8] = {12, 12, 15, 20, 8, 14, 8, 0};
    constexpr std::uint8_t lastColumn[8] = {9, 9, 9, 9, 18, 18, 8, 8};
    ByteTable t{};
    for (int op = 0; op < 256; ++op) {
        t[op] = 8;
        if (op >= 0x40 && op < 0x80) {
            t[op] = (op & 7) == 7 ? lastColumn[(op - 0x40) >> 3] : row[op & 7];
        } else if (op >= 0xA0 && op < 0xC0 && (op & 4) == 0) {
            t[op] = 16;
        }
    }
    return t;
}();

}  // namespace velbor::z80

#endif
