// The core leaves its fast loop after EI, RETI/RETN, HALT and a handler call
// that leaves a request IFF1 lets through, and may do so in the middle of an
// interrupt acceptance. Whatever the exit, the budget word must count every
// T-state run and the run must go on to the end of the budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "z80/z80.h"

namespace {

struct ExitCase {
    const char* name;
    std::initializer_list<std::uint8_t> program;  // at 0x0000; NOPs follow
    std::uint8_t mode;                            // interrupt mode, IFF1 on when requested
    bool requested;
    std::uint8_t vector;
    bool handledStack;  // 0x7F00-0x7FFF (stack and the mode-2 table) AccessHandled
    std::int32_t budget;
    std::int32_t expectedRun;  // T-states
    std::uint16_t expectedPc;
};

std::ostream& operator<<(std::ostream& out, const ExitCase& c) {
    return out << c.name;
}

// The handled addresses: 64 KiB behind the handlers, reached through the context.
using Bus = std::array<std::uint8_t, 0x10000>;
std::uint8_t ReadBus(void* context, std::uint16_t address) {
    return (*static_cast<Bus*>(context))[address];
}
void WriteBus(void* context, std::uint16_t address, std::uint8_t value) {
    (*static_cast<Bus*>(context))[address] = value;
}

// Interrupt acceptance: 13 T-states in modes 0 (RST) and 1, 19 in mode 2; NOP 4.
const ExitCase kCases[] = {
    {"OutThenNops", {0xD3, 0x10}, 0, false, 0, false, 19, 19, 0x0004},
    {"HandledStackPush", {0xC5}, 0, false, 0, true, 12, 15, 0x0002},
    {"Mode1PushToHandledStack", {}, 1, true, 0, true, 20, 21, 0x003A},
    {"Mode2TableInHandledMemory", {}, 2, true, 0x80, true, 24, 27, 0x0014},
    {"Mode0RstToHandledStack", {}, 0, true, 0xCF, true, 16, 17, 0x0009},
    {"Mode0EiOnTheBus", {}, 0, true, 0xFB, false, 12, 14, 0x0002},
    {"EiThenNops", {0xFB}, 0, false, 0, false, 12, 12, 0x0003},
};

class FastLoopExit : public testing::TestWithParam<ExitCase> {};

TEST_P(FastLoopExit, CountsEveryTState) {
    const ExitCase& c = GetParam();
    std::vector<std::uint8_t> memory(0x30001, 0);
    std::uint16_t address = 0;
    for (std::uint8_t byte : c.program) memory[Z80RamPlane + address++] = byte;
    Bus bus{};
    if (c.handledStack) {
        for (int a = 0x7F00; a < 0x8000; ++a) memory[Z80AccessPlane + a] = AccessHandled;
        bus[0x7F80] = 0x12;  // mode-2 vector at (I = 0x7F, vector 0x80) -> 0x0012
    }

    Z80Registers regs{};
    RESETZ80(&regs);
    regs.SP = 0x8000;
    regs.I = 0x7F;
    regs.IM = c.mode;
    regs.IFF1 = regs.IFF2 = c.requested;
    const MemoryHandlers handlers{ReadBus, WriteBus, &bus};
    std::int32_t budget = c.budget;
    std::uint32_t request = c.requested ? Z80InterruptBit : 0;

    EXECZ80(memory.data(), &regs, &handlers, &budget, &request, c.vector);

    EXPECT_EQ(c.budget - budget, c.expectedRun);
    EXPECT_EQ(regs.PC, c.expectedPc);
    EXPECT_EQ(request, 0u);
}

INSTANTIATE_TEST_SUITE_P(Z80, FastLoopExit, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ExitCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
