// Runs the Fuse Z80 unit tests (fuse/tests.in, fuse/tests.expected) through the
// port-reading EXECZ80: every register, MEMPTR, I, R, the interrupt state, the
// T-states run and all 64 KiB of memory are compared after each test. The
// memory event logs are not compared: their contention lines belong to the
// machine Fuse emulates.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "z80/z80.h"
#include "z80/z80_test_bus.h"

namespace {

constexpr std::size_t kMachineBytes = 0x30001;

struct MemoryBlock {
    std::uint16_t address = 0;
    std::vector<std::uint8_t> bytes;
};

// One side of a test: the CPU state and the memory written over the pattern.
struct FuseState {
    std::array<std::uint16_t, 13> words{};  // AF BC DE HL AF' BC' DE' HL' IX IY SP PC MEMPTR
    unsigned i = 0, r = 0, iff1 = 0, iff2 = 0, im = 0, halted = 0;
    int tstates = 0;
    std::vector<MemoryBlock> memory;
};

struct FuseCase {
    std::string name;
    FuseState input;
    FuseState expected;
};

std::filesystem::path DataFolder() {
    const char* env = std::getenv("VELBOR_Z80_TESTS");
    return std::filesystem::path(env != nullptr ? env : VELBOR_Z80_TESTS_DIR) / "fuse";
}

void ReadRegisters(std::istream& in, FuseState& state) {
    for (auto& word : state.words) in >> std::hex >> word;
    in >> std::hex >> state.i >> state.r >> std::dec >> state.iff1 >> state.iff2 >> state.im >>
        state.halted >> state.tstates;
}

// Memory lines "<addr> <byte>... -1" up to a line holding only "-1" (tests.in)
// or a blank line (tests.expected).
void ReadMemory(std::istream& in, FuseState& state) {
    std::string line;
    while (std::getline(in, line) && !line.empty() && line != "-1") {
        std::istringstream fields(line);
        MemoryBlock block;
        fields >> std::hex >> block.address;
        for (int byte = 0; fields >> std::hex >> byte && byte >= 0;) {
            block.bytes.push_back(static_cast<std::uint8_t>(byte));
        }
        state.memory.push_back(block);
    }
}

std::vector<FuseCase> LoadCases() {
    std::ifstream inputs(DataFolder() / "tests.in");
    std::ifstream expected(DataFolder() / "tests.expected");
    std::vector<FuseCase> cases;
    if (!inputs || !expected) return cases;
    std::string name;
    while (inputs >> name) {
        FuseCase c{name, {}, {}};
        ReadRegisters(inputs, c.input);
        inputs.ignore(1, '\n');
        ReadMemory(inputs, c.input);

        std::string line;
        std::getline(expected >> std::ws, line);
        EXPECT_EQ(line, name) << "tests.expected is out of step with tests.in";
        // Skip the event log: its lines start with the indented T-state.
        while (expected.peek() == ' ') std::getline(expected, line);
        ReadRegisters(expected, c.expected);
        expected.ignore(1, '\n');
        ReadMemory(expected, c.expected);
        cases.push_back(std::move(c));
    }
    return cases;
}

const std::vector<FuseCase>& Cases() {
    static const std::vector<FuseCase> cases = LoadCases();
    return cases;
}

void Apply(const std::vector<MemoryBlock>& blocks, std::uint8_t* ram) {
    for (const auto& block : blocks) {
        for (std::size_t k = 0; k < block.bytes.size(); ++k) {
            ram[(block.address + k) & 0xFFFF] = block.bytes[k];
        }
    }
}

void FillPattern(std::uint8_t* ram) {
    constexpr std::uint8_t pattern[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    for (std::size_t a = 0; a < 0x10000; ++a) ram[a] = pattern[a % 4];
}

std::uint8_t UnexpectedRead(void*, std::uint16_t address) {
    ADD_FAILURE() << "ReadHandler called for plain address " << address;
    return 0;
}
void IgnoreWrite(void*, std::uint16_t, std::uint8_t) {}  // OUT lands here
std::uint8_t PortHighByte(void*, std::uint16_t port) {
    return static_cast<std::uint8_t>(port >> 8);
}

Z80Registers ToRegisters(const FuseState& s) {
    Z80Registers regs{};
    const auto& w = s.words;
    regs.AF = w[0], regs.BC = w[1], regs.DE = w[2], regs.HL = w[3];
    regs.AF2 = w[4], regs.BC2 = w[5], regs.DE2 = w[6], regs.HL2 = w[7];
    regs.IX = w[8], regs.IY = w[9], regs.SP = w[10], regs.PC = w[11], regs.MEMPTR = w[12];
    regs.I = static_cast<std::uint8_t>(s.i), regs.R = static_cast<std::uint8_t>(s.r);
    regs.IFF1 = s.iff1 & 1, regs.IFF2 = s.iff2 & 1, regs.Halted = s.halted & 1;
    regs.IM = static_cast<std::uint8_t>(s.im);
    return regs;
}

std::string Describe(const Z80Registers& r, int tstates) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "AF=%04x BC=%04x DE=%04x HL=%04x AF'=%04x BC'=%04x DE'=%04x HL'=%04x "
                  "IX=%04x IY=%04x SP=%04x PC=%04x WZ=%04x I=%02x R=%02x IFF=%u%u IM=%u "
                  "halted=%u T=%d",
                  r.AF, r.BC, r.DE, r.HL, r.AF2, r.BC2, r.DE2, r.HL2, r.IX, r.IY, r.SP, r.PC,
                  r.MEMPTR, r.I, r.R, unsigned{r.IFF1}, unsigned{r.IFF2}, unsigned{r.IM},
                  unsigned{r.Halted}, tstates);
    return text;
}

// Fuse's data predates the hardware measurements of a block instruction
// interrupted mid-repeat: there it leaves bits 5 and 3 of F (and, for the I/O
// forms, H, P and MEMPTR) as a final step would. Those fields are left out of
// the comparison for such a step; block_repeat_test.cpp checks them.
bool RepeatsBlockStep(const FuseCase& c, const std::uint8_t* ram) {
    const std::uint16_t pc = c.input.words[11];
    const std::uint8_t op = ram[static_cast<std::uint16_t>(pc + 1)];
    return ram[pc] == 0xED && (op & 0xF4) == 0xB0 && c.expected.words[11] == pc;
}

void MaskRepeatFields(Z80Registers& regs, bool io) {
    constexpr std::uint16_t kXY = 0x28, kHP = 0x14;
    regs.AF &= static_cast<std::uint16_t>(~(io ? kXY | kHP : kXY));
    if (io) regs.MEMPTR = 0;
}

class FuseTest : public testing::TestWithParam<std::size_t> {};

TEST_P(FuseTest, MatchesFuse) {
    if (Cases().empty()) GTEST_SKIP() << "Fuse test data not found in " << DataFolder();
    const FuseCase& c = Cases()[GetParam()];

    std::vector<std::uint8_t> machine(kMachineBytes, 0);  // AccessPlane all AccessPlain
    std::uint8_t* ram = machine.data() + Z80RamPlane;
    FillPattern(ram);
    Apply(c.input.memory, ram);
    std::vector<std::uint8_t> expectedRam(ram, ram + 0x10000);
    Apply(c.expected.memory, expectedRam.data());

    const bool repeats = RepeatsBlockStep(c, ram);
    const bool io = repeats && (ram[static_cast<std::uint16_t>(c.input.words[11] + 1)] & 2) != 0;
    Z80Registers regs = ToRegisters(c.input);
    const MemoryHandlers handlers{UnexpectedRead, IgnoreWrite, nullptr};
    std::int32_t budget = c.input.tstates;
    std::uint32_t request = 0;
    EXECZ80WithPorts(machine.data(), &regs, &handlers, &budget, &request, 0xFF, PortHighByte);

    regs.Q = 0, regs.EIPending = 0;  // internal state Fuse does not show
    Z80Registers expected = ToRegisters(c.expected);
    if (repeats) {
        MaskRepeatFields(regs, io);
        MaskRepeatFields(expected, io);
    }
    EXPECT_EQ(Describe(regs, c.input.tstates - budget), Describe(expected, c.expected.tstates));
    for (std::size_t a = 0; a < 0x10000; ++a) {
        ASSERT_EQ(int{ram[a]}, int{expectedRam[a]}) << "memory at " << std::hex << a;
    }
}

std::vector<std::size_t> CaseIndexes() {
    std::vector<std::size_t> indexes(Cases().empty() ? 1 : Cases().size());
    for (std::size_t k = 0; k < indexes.size(); ++k) indexes[k] = k;
    return indexes;
}

INSTANTIATE_TEST_SUITE_P(Fuse, FuseTest, testing::ValuesIn(CaseIndexes()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                             return Cases().empty() ? std::string("DataMissing")
                                                    : Cases()[param.param].name;
                         });

TEST(FuseData, HoldsEveryCase) {
    if (Cases().empty()) GTEST_SKIP() << "Fuse test data not found in " << DataFolder();
    EXPECT_EQ(Cases().size(), 1356u);
}

}  // namespace
