// One step of each repeating block instruction, through the port-reading
// EXECZ80: a step that repeats (PC back on the ED prefix, 21 T-states) leaves
// bits 5 and 3 of F from bits 13 and 11 of that PC and MEMPTR = PC + 1, and the
// I/O forms redo H and P from B after the step; a final step (16 T-states)
// leaves the plain step's flags. Every expected value is worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "z80/z80.h"
#include "z80/z80_test_bus.h"

namespace {

struct BlockCase {
    const char* name;
    std::uint8_t opcode;  // after ED
    std::uint16_t pc, af, bc, hl;
    std::uint8_t moved;  // the byte at HL, or on the port for INIR/INDR
    // After the step:
    std::uint8_t f;
    std::uint16_t pcAfter, memptr;
    std::uint8_t b;
    int tStates;
};

std::ostream& operator<<(std::ostream& out, const BlockCase& c) {
    return out << c.name;
}

constexpr std::uint16_t kDe = 0x5000;
constexpr std::uint16_t kMemptr = 0x1234;

// What the handlers serve, reached through the context: the byte every port
// reads, and the last OUT.
struct Ports {
    std::uint8_t input = 0;
    int port = -1;
    int value = -1;
};
std::uint8_t ReadPort(void* context, std::uint16_t) {
    return static_cast<Ports*>(context)->input;
}
std::uint8_t ReadNothing(void*, std::uint16_t) {
    return 0;
}
void WritePort(void* context, std::uint16_t port, std::uint8_t value) {
    Ports& ports = *static_cast<Ports*>(context);
    ports.port = port;
    ports.value = value;
}

// F bits: S 80, Z 40, Y 20, H 10, X 08, P 04, N 02, C 01.
// PC 0x2800 sets Y and X on a repeat, 0x2000 Y only, 0x0800 X only, 0 neither.
const BlockCase kCases[] = {
    // LDIR/LDDR: n = byte + A gives X (bit 3) and Y (bit 1) on the final step.
    {"LdirRepeats", 0xB0, 0x2800, 0x0000, 0x0002, 0x4000, 0x00, 0x2C, 0x2800, 0x2801, 0x00, 21},
    {"LdirEnds", 0xB0, 0x2800, 0x0001, 0x0001, 0x4000, 0x0A, 0x29, 0x2802, kMemptr, 0x00, 16},
    {"LddrRepeats", 0xB8, 0x2000, 0x08C1, 0x0005, 0x4000, 0x00, 0xE5, 0x2000, 0x2001, 0x00, 21},
    {"LddrEnds", 0xB8, 0x2000, 0x0080, 0x0001, 0x4000, 0x02, 0xA0, 0x2002, kMemptr, 0x00, 16},
    // CPIR/CPDR: n = A - byte - H; the final step moves MEMPTR by one.
    {"CpirRepeats", 0xB1, 0x0800, 0x1000, 0x0003, 0x4000, 0x01, 0x1E, 0x0800, 0x0801, 0x00, 21},
    {"CpirEndsOnMatch", 0xB1, 0x0800, 0x1001, 0x0003, 0x4000, 0x10, 0x47, 0x0802, 0x1235, 0x00, 16},
    {"CpdrRepeats", 0xB9, 0x0000, 0x8001, 0x0100, 0x4000, 0x01, 0x17, 0x0000, 0x0001, 0x00, 21},
    {"CpdrEndsOnCount", 0xB9, 0x2800, 0x0500, 0x0001, 0x4000, 0x03, 0x22, 0x2802, 0x1233, 0x00, 16},
    // INIR: k = byte + C + 1. 0x7F + 0x81: carry, N clear, B 0x10 -> 0x0F: H, P.
    {"InirRepeatsCarryToB0F", 0xB2, 0x0000, 0x0000, 0x1080, 0x4000, 0x7F, 0x15, 0x0000, 0x0001,
     0x0F, 21},
    // 0x80 + 0x80: carry, N set, B 0x11 -> 0x10: H, P.
    {"InirRepeatsCarryNegativeToB10", 0xB2, 0x2800, 0x0000, 0x117F, 0x4000, 0x80, 0x3F, 0x2800,
     0x2801, 0x10, 21},
    // 0x7F + 0x81: carry, N clear, B 5 -> 4: H clear where the step set it.
    {"InirRepeatsCarryHalfClear", 0xB2, 0x0000, 0x0000, 0x0580, 0x4000, 0x7F, 0x01, 0x0000, 0x0001,
     0x04, 21},
    // 0x21 + 0x11 = 0x32: no carry, B 4: H clear, P from (2 ^ 4) ^ 4.
    {"InirRepeatsNoCarry", 0xB2, 0x2000, 0x0000, 0x0510, 0x4000, 0x21, 0x20, 0x2000, 0x2001, 0x04,
     21},
    {"InirEnds", 0xB2, 0x2000, 0x0000, 0x0110, 0x4000, 0x21, 0x40, 0x2002, 0x0111, 0x00, 16},
    // INDR: k = byte + C - 1. 0x81 + 0xFF: carry, N set, B 0x10 -> 0x0F: H clear.
    {"IndrRepeatsCarryNegativeToB0F", 0xBA, 0x0800, 0x0000, 0x1000, 0x4000, 0x81, 0x0F, 0x0800,
     0x0801, 0x0F, 21},
    {"IndrEnds", 0xBA, 0x0800, 0x0000, 0x0105, 0x4000, 0x03, 0x40, 0x0802, 0x0104, 0x00, 16},
    // OTIR: k = byte + L after the step. 0x7F + 0x81: carry, N clear, B 0x20 -> 0x1F: H.
    {"OtirRepeatsCarryToB1F", 0xB3, 0x2000, 0x0000, 0x2000, 0x4080, 0x7F, 0x31, 0x2000, 0x2001,
     0x1F, 21},
    // 0x80 + 0x81: carry, N set, B 0x11 -> 0x10: H, P clear.
    {"OtirRepeatsCarryNegativeToB10", 0xB3, 0x0000, 0x0000, 0x1100, 0x4080, 0x80, 0x13, 0x0000,
     0x0001, 0x10, 21},
    {"OtirEnds", 0xB3, 0x0000, 0x0000, 0x0133, 0x40FE, 0x01, 0x55, 0x0002, 0x0034, 0x00, 16},
    // OTDR: 0x90 + 0x10: no carry, N set, B 2 -> 1: P from (0 ^ 1) ^ 1.
    {"OtdrRepeatsNoCarryNegative", 0xBB, 0x2800, 0x0000, 0x0207, 0x4011, 0x90, 0x2E, 0x2800, 0x2801,
     0x01, 21},
    {"OtdrEnds", 0xBB, 0x2800, 0x0000, 0x0107, 0x4011, 0x90, 0x46, 0x2802, 0x0006, 0x00, 16},
};

class BlockRepeat : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockRepeat, LeavesTheChipsFlags) {
    const BlockCase& c = GetParam();
    std::vector<std::uint8_t> memory(0x30001, 0);  // every address plain
    std::uint8_t* ram = memory.data() + Z80RamPlane;
    ram[c.pc] = 0xED;
    ram[static_cast<std::uint16_t>(c.pc + 1)] = c.opcode;
    ram[c.hl] = c.moved;
    Ports ports{.input = c.moved};

    Z80Registers regs{};
    RESETZ80(&regs);
    regs.PC = c.pc, regs.AF = c.af, regs.BC = c.bc, regs.DE = kDe, regs.HL = c.hl;
    regs.MEMPTR = kMemptr;
    const MemoryHandlers handlers{ReadNothing, WritePort, &ports};
    std::int32_t budget = 1;  // one instruction
    std::uint32_t request = 0;
    EXECZ80WithPorts(memory.data(), &regs, &handlers, &budget, &request, 0, ReadPort);

    EXPECT_EQ(regs.AF & 0xFF, c.f) << std::hex << "F " << (regs.AF & 0xFF);
    EXPECT_EQ(regs.PC, c.pcAfter);
    EXPECT_EQ(regs.MEMPTR, c.memptr) << std::hex << "MEMPTR " << regs.MEMPTR;
    EXPECT_EQ(regs.BC >> 8, c.b);
    EXPECT_EQ(1 - budget, c.tStates);
    switch (c.opcode & 3) {
        case 0: EXPECT_EQ(ram[kDe], c.moved); break;   // LDIR/LDDR
        case 2: EXPECT_EQ(ram[c.hl], c.moved); break;  // INIR/INDR
        case 3:                                        // OTIR/OTDR: port C, B after the step
            EXPECT_EQ(ports.port, c.bc & 0xFF);
            EXPECT_EQ(ports.value, c.moved);
            break;
        default: break;
    }
}

INSTANTIATE_TEST_SUITE_P(Z80, BlockRepeat, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BlockCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
