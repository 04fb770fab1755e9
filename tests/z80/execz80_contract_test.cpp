// EXECZ80 as the board relies on it: the three access types, the ports, the
// T-state budget, interrupt acceptance in modes 0, 1 and 2, the EI delay, HALT,
// a request raised by a handler, and the context every handler call gets.
// T-state figures are the Z80's documented ones.
//
// Built twice: as is, every test runs EXECZ80 over a handler block; with
// VELBOR_TEST_BOUND_CORE every test runs a build of the core over a bus that
// calls the recording handlers by name, as the board's own build calls its
// address decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "z80/z80.h"
#include "z80/z80_core.h"

namespace {

constexpr std::size_t kBlockSize = 0x30001;  // three planes and the spare byte
constexpr std::uint16_t kStackTop = 0x8000;

struct Access {
    bool write;
    std::uint16_t address;
    std::uint8_t value;
    bool operator==(const Access&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Access& access) {
    return out << (access.write ? "write " : "read ") << std::hex << access.address << '='
               << int{access.value} << std::dec;
}

// What the handlers serve, reached through the handler block's context: the
// bytes ReadHandler answers from, every call in order, and the interrupt
// request word a handler raises at raiseAt, as a board's latch could.
struct Recorder {
    std::array<std::uint8_t, 0x10000> bus{};
    std::vector<Access> accesses;
    std::uint32_t request = 0;
    std::optional<std::uint16_t> raiseAt{};

    // Out of line: the build over the bus calls them from every access, and
    // inlined there they would only slow the sanitizer build down.
    [[gnu::noinline]] static std::uint8_t OnRead(void* context, std::uint16_t address) {
        Recorder& self = *static_cast<Recorder*>(context);
        self.accesses.push_back({false, address, self.bus[address]});
        self.RaiseIfAt(address);
        return self.bus[address];
    }
    [[gnu::noinline]] static void OnWrite(void* context, std::uint16_t address,
                                          std::uint8_t value) {
        Recorder& self = *static_cast<Recorder*>(context);
        self.accesses.push_back({true, address, value});
        self.RaiseIfAt(address);
    }
    void RaiseIfAt(std::uint16_t address) {
        if (raiseAt == address) request |= Z80InterruptBit;
    }
};

// The core built for OnRead and OnWrite, fetching code as the board's does.
struct RecordingBus {
    Recorder* served;
    static constexpr bool CodeInRom = true;
    static constexpr bool RamBehindHandlers = true;
    static constexpr bool HandlersRaiseRequest = true;
    std::uint8_t read(std::uint16_t address) const { return Recorder::OnRead(served, address); }
    void write(std::uint16_t address, std::uint8_t value) const {
        Recorder::OnWrite(served, address, value);
    }
    static std::uint8_t in(std::uint16_t) { return 0xFF; }
};

// A MachineMemory-sized block, the registers, and the fixture's own recorder.
class Execz80 : public ::testing::Test, public Recorder {
  protected:
    void SetUp() override {
        RESETZ80(&regs);
        regs.SP = kStackTop;
    }

    std::uint8_t& Ram(std::uint16_t address) { return memory[Z80RamPlane + address]; }
    std::uint8_t& Rom(std::uint16_t address) { return memory[Z80RomPlane + address]; }
    std::uint8_t& Type(std::uint16_t address) { return memory[Z80AccessPlane + address]; }
    std::uint8_t A() const { return regs.AF >> 8; }
    std::uint16_t StackWord() { return Ram(regs.SP) | Ram(regs.SP + 1) << 8; }

    // Runs one call as the board does, its handlers serving `served`, and
    // returns what the core left in the budget.
    std::int32_t RunServing(Recorder& served, std::int32_t budget, std::uint8_t vector = 0) {
#ifdef VELBOR_TEST_BOUND_CORE
        velbor::z80::Core<RecordingBus> core(memory.data(), &served.request, RecordingBus{&served});
        budget = core.run(regs, budget, vector);
#else
        const MemoryHandlers handlers{OnRead, OnWrite, &served};
        EXECZ80(memory.data(), &regs, &handlers, &budget, &served.request, vector);
#endif
        return budget;
    }
    std::int32_t Run(std::int32_t budget, std::uint8_t vector = 0) {
        return RunServing(*this, budget, vector);
    }

    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(kBlockSize, 0);
    Z80Registers regs{};
};

// ---------------------------------------------------------------------------
// Memory and ports: one instruction at 0x0000, data at 0xC0DE and the byte after.

constexpr std::uint16_t kData = 0xC0DE;
constexpr std::uint8_t kRamByte = 0x11, kRomByte = 0x22, kBusByte = 0x33, kAValue = 0x5A;

struct BusCase {
    const char* name;
    std::vector<std::uint8_t> code;  // stored in the plane the code's access type selects
    Z80AccessType codeType;
    Z80AccessType dataType;
    int tStates;
    std::uint8_t a;                // A after the instruction
    std::uint8_t ram, rom;         // the bytes at kData after it
    std::vector<Access> accesses;  // handler calls in order
};

void PrintTo(const BusCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<std::uint8_t> kLdAFromData = {0x3A, 0xDE, 0xC0},
                                kLdDataFromA = {0x32, 0xDE, 0xC0}, kLdA44 = {0x3E, 0x44};
const Access kReadData{false, kData, kBusByte}, kWriteData{true, kData, kAValue};

// clang-format off
const BusCase kBusCases[] = {
    // name                  code           code type      data type      T   A         RAM       ROM       handler calls
    {"ReadPlain",            kLdAFromData,  AccessPlain,   AccessPlain,   13, kRamByte, kRamByte, kRomByte, {}},
    {"ReadRom",              kLdAFromData,  AccessPlain,   AccessRom,     13, kRomByte, kRamByte, kRomByte, {}},
    {"ReadHandled",          kLdAFromData,  AccessPlain,   AccessHandled, 13, kBusByte, kRamByte, kRomByte, {kReadData}},
    {"WritePlain",           kLdDataFromA,  AccessPlain,   AccessPlain,   13, kAValue,  kAValue,  kRomByte, {}},
    {"WriteRomIgnored",      kLdDataFromA,  AccessPlain,   AccessRom,     13, kAValue,  kRamByte, kRomByte, {}},
    {"WriteHandled",         kLdDataFromA,  AccessPlain,   AccessHandled, 13, kAValue,  kRamByte, kRomByte, {kWriteData}},
    {"FetchPlain",           kLdA44,        AccessPlain,   AccessPlain,    7, 0x44,     kRamByte, kRomByte, {}},
    {"FetchRom",             kLdA44,        AccessRom,     AccessPlain,    7, 0x44,     kRamByte, kRomByte, {}},
    {"FetchHandled",         kLdA44,        AccessHandled, AccessPlain,    7, 0x44,     kRamByte, kRomByte,
                             {{false, 0x0000, 0x3E}, {false, 0x0001, 0x44}}},
    // words through the handlers: low byte first, at the address and the next
    {"ReadWordHandled",      {0x2A, 0xDE, 0xC0}, AccessPlain, AccessHandled, 16, kAValue, kRamByte, kRomByte,
                             {kReadData, {false, kData + 1, 0x00}}},
    {"WriteWordHandled",     {0xED, 0x43, 0xDE, 0xC0}, AccessPlain, AccessHandled, 20, kAValue, kRamByte, kRomByte,
                             {{true, kData, 0x34}, {true, kData + 1, 0x12}}},
    // ports, with A = 0x5A, BC = 0x1234, E = 0x77 and HL = kData
    {"OutImmediate",         {0xD3, 0xA5},  AccessPlain,   AccessPlain,   11, kAValue,  kRamByte, kRomByte, {{true, 0x00A5, kAValue}}},
    {"OutCE",                {0xED, 0x59},  AccessPlain,   AccessPlain,   12, kAValue,  kRamByte, kRomByte, {{true, 0x0034, 0x77}}},
    {"Outi",                 {0xED, 0xA3},  AccessPlain,   AccessPlain,   16, kAValue,  kRamByte, kRomByte, {{true, 0x0034, kRamByte}}},
    {"InImmediateReadsFF",   {0xDB, 0xA5},  AccessPlain,   AccessPlain,   11, 0xFF,     kRamByte, kRomByte, {}},
    {"InAFromCReadsFF",      {0xED, 0x78},  AccessPlain,   AccessPlain,   12, 0xFF,     kRamByte, kRomByte, {}},
};
// clang-format on

class BusAccess : public Execz80, public ::testing::WithParamInterface<BusCase> {
  protected:
    // The code goes into the plane its access type selects; the other planes hold
    // LD A,0xEE, so a fetch from the wrong one shows in A, the T-states and the calls.
    void PlaceCode(const BusCase& c) {
        const std::vector<std::uint8_t> decoy = {0x3E, 0xEE};
        for (std::uint8_t* plane : {&Ram(0), &Rom(0), bus.data()}) {
            std::copy(decoy.begin(), decoy.end(), plane);
        }
        std::uint8_t* target = c.codeType == AccessPlain ? &Ram(0)
                               : c.codeType == AccessRom ? &Rom(0)
                                                         : bus.data();
        std::copy(c.code.begin(), c.code.end(), target);
        std::fill_n(&Type(0), c.code.size(), c.codeType);
    }
};

TEST_P(BusAccess, RunsOneInstruction) {
    const BusCase& c = GetParam();
    PlaceCode(c);
    Type(kData) = Type(kData + 1) = c.dataType;
    Ram(kData) = kRamByte;
    Rom(kData) = kRomByte;
    bus[kData] = kBusByte;
    regs.AF = kAValue << 8;
    regs.BC = 0x1234;
    regs.DE = 0x0077;
    regs.HL = kData;

    const std::int32_t left = Run(1);

    EXPECT_EQ(1 - left, c.tStates);
    EXPECT_EQ(regs.PC, c.code.size());
    EXPECT_EQ(A(), c.a);
    EXPECT_EQ(Ram(kData), c.ram);
    EXPECT_EQ(Rom(kData), c.rom);
    EXPECT_EQ(accesses, c.accesses);
}

INSTANTIATE_TEST_SUITE_P(Execz80, BusAccess, ::testing::ValuesIn(kBusCases),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// Budget, interrupts and HALT: all memory plain RAM holding NOPs, SP = 0x8000.

constexpr std::uint16_t kOrigin = 0x1234;  // where the program starts and is interrupted

struct Poke {
    std::uint16_t address;
    std::vector<std::uint8_t> bytes;
};

struct Call {
    std::int32_t budget;
    bool raise = false;  // OR the request bit in before the call, as the board does
    std::uint8_t vector = 0xFF;
};

struct Start {
    std::uint8_t iff = 0;  // IFF1 and IFF2
    std::uint8_t im = 0;
    std::uint8_t i = 0;
    std::uint16_t pc = kOrigin;
};

struct After {
    std::uint16_t pc = 0;
    std::int32_t left = 0;  // what the last call left in the budget word
    std::uint32_t request = 0;
    std::uint8_t halted = 0;
    std::uint8_t iff = 0;                   // IFF1 and IFF2
    std::optional<std::uint16_t> pushed{};  // the return address on the stack, if any
    std::optional<std::uint8_t> r{};        // bits 0-6 of R, counted from 0
};

struct FlowCase {
    const char* name;
    std::vector<std::uint8_t> program;  // at the start PC
    Start start;
    std::vector<Poke> pokes;
    std::vector<Call> calls;
    After after;
};

void PrintTo(const FlowCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr std::uint8_t kNop = 0x00, kEi = 0xFB, kDi = 0xF3, kHalt = 0x76;

const FlowCase kFlowCases[] = {
    // Budget: whole instructions until the T-states run reach it.
    {"NopsFillTheBudgetExactly", {}, {}, {}, {{12}}, {.pc = kOrigin + 3, .left = 0}},
    {"LastInstructionOvershoots", {}, {}, {}, {{10}}, {.pc = kOrigin + 3, .left = -2}},
    {"OneTStateRunsOneInstruction", {}, {}, {}, {{1}}, {.pc = kOrigin + 1, .left = -3}},
    {"LdAFromMemoryTakes13",
     {0x3A, 0x00, 0x90, 0x3A, 0x00, 0x90},
     {},
     {},
     {{14}},
     {.pc = kOrigin + 6, .left = -12}},
    {"FrameOfJumps", {0xC3, 0x34, 0x12}, {}, {}, {{51'200}}, {.pc = kOrigin, .left = 0}},
    {"NextCallStartsAfresh", {}, {}, {}, {{6}, {6}}, {.pc = kOrigin + 4, .left = -2}},

    // Acceptance: its T-states plus one NOP at the target fill the budget exactly.
    {"Mode0ExecutesTheRstOnTheBus",
     {},
     {.iff = 1, .im = 0},
     {},
     {{13 + 4, true, 0xD7}},
     {.pc = 0x0011, .pushed = kOrigin}},
    {"Mode1TakesRst38",
     {},
     {.iff = 1, .im = 1},
     {},
     {{13 + 4, true}},
     {.pc = 0x0039, .pushed = kOrigin}},
    {"Mode2ReadsTheTableAtIAndVector",
     {},
     {.iff = 1, .im = 2, .i = 0x40},
     {{0x4086, {0x45, 0x23}}},
     {{19 + 4, true, 0x86}},
     {.pc = 0x2346, .pushed = kOrigin}},

    // Interrupt state.
    {"AcceptedOnlyAfterTheInstructionAfterEi",
     {kEi, kNop},
     {.im = 1},
     {},
     {{4 + 4 + 13 + 4, true}},
     {.pc = 0x0039, .pushed = kOrigin + 2}},
    {"EiAfterEiKeepsTheDelay",
     {kEi, kEi, kNop},
     {.im = 1},
     {},
     {{4 + 4 + 4 + 13 + 4, true}},
     {.pc = 0x0039, .pushed = kOrigin + 3}},
    {"DisabledLeavesTheRequestPending",
     {kDi},
     {.iff = 1, .im = 1},
     {},
     {{4}, {20, true}},
     {.pc = kOrigin + 6, .request = Z80InterruptBit}},

    // HALT: PC stays on it and the rest of the budget passes in 4-T-state steps,
    // R counting each.
    {"HaltWaitsInStepsOfFour",
     {kHalt},
     {},
     {},
     {{42}},
     {.pc = kOrigin, .left = -2, .halted = 1, .r = 11}},
    {"HaltWithInterruptsOffKeepsTheRequest",
     {kHalt},
     {.im = 1},
     {},
     {{40, true}},
     {.pc = kOrigin, .left = 0, .request = Z80InterruptBit, .halted = 1}},
    {"EiThenHaltIsLeftByTheInterrupt",
     {kEi, kHalt},
     {.im = 1},
     {},
     {{4 + 4 + 13 + 4, true}},
     {.pc = 0x0039, .pushed = kOrigin + 2}},
    {"RequestInALaterCallLeavesHalt",
     {kHalt},
     {.iff = 1, .im = 1},
     {},
     {{20}, {13 + 4, true}},
     {.pc = 0x0039, .pushed = kOrigin + 1}},
};

class ControlFlow : public Execz80, public ::testing::WithParamInterface<FlowCase> {
  protected:
    void Arrange(const FlowCase& c) {
        std::copy(c.program.begin(), c.program.end(), &Ram(c.start.pc));
        for (const Poke& poke : c.pokes) {
            std::copy(poke.bytes.begin(), poke.bytes.end(), &Ram(poke.address));
        }
        regs.PC = c.start.pc;
        regs.IFF1 = regs.IFF2 = c.start.iff;
        regs.IM = c.start.im;
        regs.I = c.start.i;
        regs.R = 0;
    }
};

TEST_P(ControlFlow, EndsInTheExpectedState) {
    const FlowCase& c = GetParam();
    Arrange(c);
    std::int32_t left = 0;
    for (const Call& call : c.calls) {
        if (call.raise) request |= Z80InterruptBit;
        left = Run(call.budget, call.vector);
    }

    const After& want = c.after;
    EXPECT_EQ(regs.PC, want.pc);
    EXPECT_EQ(left, want.left);
    EXPECT_EQ(request, want.request);
    EXPECT_EQ(regs.Halted, want.halted);
    EXPECT_EQ(regs.IFF1, want.iff);
    EXPECT_EQ(regs.IFF2, want.iff);
    if (want.pushed) {
        EXPECT_EQ(regs.SP, kStackTop - 2);
        EXPECT_EQ(StackWord(), *want.pushed);
    } else {
        EXPECT_EQ(regs.SP, kStackTop);
    }
    if (want.r) {
        EXPECT_EQ(regs.R & 0x7F, *want.r);
    }
    EXPECT_TRUE(accesses.empty());
}

INSTANTIATE_TEST_SUITE_P(Execz80, ControlFlow, ::testing::ValuesIn(kFlowCases),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// A handler that raises the request: taken before the next instruction when
// IFF1 lets it through, left pending otherwise. The access is at kData, handled,
// or the opcode fetch itself when the program runs from handled addresses.

struct RaiseCase {
    const char* name;
    std::vector<std::uint8_t> program;  // at kOrigin, NOPs after it
    std::uint8_t iff;
    std::int32_t budget;
    std::uint16_t pc;                       // after the call
    std::int32_t left;                      // what the call left in the budget word
    std::uint32_t request;                  // after the call
    std::optional<std::uint16_t> pushed{};  // the return address on the stack, if any
    Z80AccessType codeType = AccessPlain;   // of the program's addresses
};

void PrintTo(const RaiseCase& c, std::ostream* out) {
    *out << c.name;
}

// Mode 1: acceptance 13 T-states, then one NOP at 0x0038.
const RaiseCase kRaiseCases[] = {
    {"ByAWriteTakenAfterIt", kLdDataFromA, 1, 13 + 13 + 4, 0x0039, 0, 0, kOrigin + 3},
    {"ByAReadTakenAfterIt", kLdAFromData, 1, 13 + 13 + 4, 0x0039, 0, 0, kOrigin + 3},
    {"ByOutTakenAfterIt", {0xD3, 0xDE}, 1, 11 + 13 + 4, 0x0039, 0, 0, kOrigin + 2},
    {"WithInterruptsOffLeftPending", kLdDataFromA, 0, 13 + 13 + 4, kOrigin + 3 + 5, -3,
     Z80InterruptBit},
    {"ByAFetchTakenAfterIt", {0x00}, 1, 4 + 13 + 4, 0x0039, 0, 0, kOrigin + 1, AccessHandled},
};

class HandlerRaises : public Execz80, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(HandlerRaises, TheRequestIsSeenAtTheNextInstruction) {
    const RaiseCase& c = GetParam();
    const bool fetched = c.codeType == AccessHandled;
    std::copy(c.program.begin(), c.program.end(), fetched ? &bus[kOrigin] : &Ram(kOrigin));
    std::fill_n(&Type(kOrigin), c.program.size(), c.codeType);
    Type(kData) = AccessHandled;
    regs.PC = kOrigin;
    regs.IFF1 = regs.IFF2 = c.iff;
    regs.IM = 1;
    // OUT reaches the handler with its port.
    raiseAt = fetched ? kOrigin : c.program[0] == 0xD3 ? 0x00DE : kData;

    const std::int32_t left = Run(c.budget);

    EXPECT_EQ(regs.PC, c.pc);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(request, c.request);
    EXPECT_EQ(accesses.size(), 1u);
    if (c.pushed) {
        EXPECT_EQ(regs.SP, kStackTop - 2);
        EXPECT_EQ(StackWord(), *c.pushed);
    } else {
        EXPECT_EQ(regs.SP, kStackTop);
    }
}

INSTANTIATE_TEST_SUITE_P(Execz80, HandlerRaises, ::testing::ValuesIn(kRaiseCases),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// Context: every handler call reaches what the handler block serves, so two
// machines can share the handler code and keep their own state.

TEST_F(Execz80, EveryHandlerCallGetsTheContextItServes) {
    // LD A,(kData); LD (kData + 1),A; OUT (0xA5),A; the data addresses handled.
    const std::vector<std::uint8_t> program = {0x3A, 0xDE, 0xC0, 0x32, 0xDF, 0xC0, 0xD3, 0xA5};
    std::copy(program.begin(), program.end(), &Ram(0));
    Type(kData) = Type(kData + 1) = AccessHandled;
    bus[kData] = 0x99;  // what the fixture's own recorder would answer
    const auto other = std::make_unique<Recorder>();
    other->bus[kData] = kBusByte;
    other->raiseAt = 0x00A5;  // the OUT raises the request of the recorder served

    const std::int32_t left = RunServing(*other, 13 + 13 + 11);

    EXPECT_EQ(left, 0);
    EXPECT_EQ(A(), kBusByte);
    const std::vector<Access> expected = {
        kReadData, {true, kData + 1, kBusByte}, {true, 0x00A5, kBusByte}};
    EXPECT_EQ(other->accesses, expected);
    EXPECT_EQ(other->request, Z80InterruptBit);
    EXPECT_TRUE(accesses.empty());
    EXPECT_EQ(request, 0u);
}

}  // namespace
