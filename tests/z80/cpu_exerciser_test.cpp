// Runs prelim, ZEXDOC and ZEXALL on the core under the CP/M shim and compares
// their whole console output with what a passing run prints. prelim also runs
// with every address handled, through the handler pointers and through a build
// of the core over a bus that calls the handlers by name, to cover both paths
// with real code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/cpm_machine.h"

namespace {

struct Exerciser {
    const char* name;
    const char* program;
    const char* expectedFile;  // the expected output, or nullptr to use expectedText
    std::string_view expectedText;
    CpmMemory memory;
    std::uint64_t limit;  // T-states; a passing run needs far fewer
};

constexpr std::uint64_t kZexLimit = 100'000'000'000;  // twice a passing run

const Exerciser kExercisers[] = {
    {"prelim", "prelim.com", nullptr, "Preliminary tests complete", CpmMemory::Plain, 1'000'000},
    {"prelim_handled", "prelim.com", nullptr, "Preliminary tests complete", CpmMemory::Handled,
     1'000'000},
    {"prelim_bound", "prelim.com", nullptr, "Preliminary tests complete", CpmMemory::HandledBound,
     1'000'000},
    {"zexdoc", "zexdoc.com", "zex-expected-output.txt", {}, CpmMemory::Plain, kZexLimit},
    {"zexall", "zexall.com", "zex-expected-output.txt", {}, CpmMemory::Plain, kZexLimit},
};

// The console output splits into lines at LF; CP/M ends them with LF CR.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.front() == '\r') line.erase(0, 1);
        lines.push_back(line);
    }
    return lines;
}

std::string DifferingLines(const std::string& expected, const std::string& actual) {
    const auto want = Lines(expected);
    const auto got = Lines(actual);
    std::ostringstream report;
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string none = "<no line>";
        const std::string& w = i < want.size() ? want[i] : none;
        const std::string& g = i < got.size() ? got[i] : none;
        if (w != g)
            report << "line " << i + 1 << "\n  expected: " << w << "\n  got:      " << g << '\n';
    }
    if (report.str().empty()) report << "the lines match; the line ends differ\n";
    return report.str();
}

std::string Describe(const CpmRun& run) {
    std::ostringstream text;
    switch (run.end) {
        case CpmEnd::Exited: text << "exited"; break;
        case CpmEnd::Halted: text << "halted"; break;
        case CpmEnd::OutOfTime: text << "still running"; break;
    }
    text << " at PC 0x" << std::hex << run.pc << std::dec << " after " << run.tStates
         << " T-states";
    return text.str();
}

void PrintTo(const Exerciser& exerciser, std::ostream* out) {
    *out << exerciser.name;
}

class CpuExerciser : public ::testing::TestWithParam<Exerciser> {};

TEST_P(CpuExerciser, PrintsThePassingOutput) {
    const Exerciser& exerciser = GetParam();
    const auto dir = Z80TestsDir();
    const auto program = ReadFileBytes(dir / exerciser.program);
    if (!program)
        GTEST_SKIP() << "no " << exerciser.program << " in " << dir << " (set VELBOR_Z80_TESTS)";
    std::string expected(exerciser.expectedText);
    if (exerciser.expectedFile != nullptr) {
        const auto bytes = ReadFileBytes(dir / exerciser.expectedFile);
        if (!bytes) GTEST_SKIP() << "no " << exerciser.expectedFile << " in " << dir;
        expected.assign(bytes->begin(), bytes->end());
    }

    const CpmRun run = RunCpmProgram(*program, exerciser.memory, exerciser.limit);

    EXPECT_TRUE(run.end == CpmEnd::Exited) << "the program " << Describe(run);
    EXPECT_TRUE(run.output == expected) << DifferingLines(expected, run.output);
}

INSTANTIATE_TEST_SUITE_P(Exercisers, CpuExerciser, ::testing::ValuesIn(kExercisers),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
