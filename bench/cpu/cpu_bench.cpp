// Emulated MHz of the Z80 core on the ZEXDOC workload: with plain memory, and
// with every address handled (the handlers serving a flat 64 KiB), once by a
// build of the core over a bus that calls those handlers by name (as the board
// runs) and once through EXECZ80's function pointers. Prints each run and its
// time over the plain one.
// --quick (or --t-states N) stops each run early for a smoke test.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cpm_machine.h"

namespace {

constexpr std::uint64_t kFullLimit = 100'000'000'000;  // a passing ZEXDOC needs about 46.7 G
constexpr std::uint64_t kQuickLimit = 100'000'000;
constexpr int kSkipped = 77;  // CTest's skip code, for a missing test-data folder

struct Options {
    std::uint64_t limit = kFullLimit;
};

struct Measurement {
    CpmRun run;
    double seconds;
    double mhz() const { return seconds > 0 ? run.tStates / seconds / 1e6 : 0; }
};

bool ParseCount(const char* text, std::uint64_t& count) {
    char* end = nullptr;
    count = std::strtoull(text, &end, 10);
    return *text >= '0' && *text <= '9' && *end == '\0' && count > 0;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            options.limit = kQuickLimit;
        } else if (std::strcmp(argv[i], "--t-states") == 0 && i + 1 < argc) {
            if (!ParseCount(argv[++i], options.limit)) {
                std::fprintf(stderr, "velbor_cpu_bench: bad T-state count '%s'\n", argv[i]);
                return false;
            }
        } else {
            std::fprintf(stderr,
                         "velbor_cpu_bench: unknown option '%s' (use --quick or --t-states N)\n",
                         argv[i]);
            return false;
        }
    }
    return true;
}

Measurement Measure(const std::vector<std::uint8_t>& program, CpmMemory memory,
                    std::uint64_t limit) {
    const auto start = std::chrono::steady_clock::now();
    CpmRun run = RunCpmProgram(program, memory, limit);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {std::move(run), elapsed.count()};
}

// A finished run must print the whole passing output; a cut-short one a prefix of it.
bool Passed(const Measurement& m, const std::string& expected, const char* variant) {
    const bool finished = m.run.end == CpmEnd::Exited;
    const bool ok = finished ? m.run.output == expected
                             : m.run.end == CpmEnd::OutOfTime &&
                                   expected.compare(0, m.run.output.size(), m.run.output) == 0;
    if (!ok)
        std::fprintf(stderr, "velbor_cpu_bench: the %s run did not print ZEXDOC's passing output\n",
                     variant);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;
    const auto dir = Z80TestsDir();
    const auto program = ReadFileBytes(dir / "zexdoc.com");
    const auto expected = ReadFileBytes(dir / "zex-expected-output.txt");
    if (!program || !expected) {
        std::fprintf(stderr,
                     "velbor_cpu_bench: no zexdoc.com or zex-expected-output.txt in %s (set "
                     "VELBOR_Z80_TESTS)\n",
                     dir.c_str());
        return kSkipped;
    }
    const std::string expectedText(expected->begin(), expected->end());

    struct Variant {
        const char* name;
        CpmMemory memory;
    };
    const Variant variants[] = {{"plain", CpmMemory::Plain},
                                {"handled, core over the bus", CpmMemory::HandledBound},
                                {"handled, function pointers", CpmMemory::Handled}};
    bool passed = true;
    double plainSeconds = 0;
    for (const Variant& variant : variants) {
        const Measurement m = Measure(*program, variant.memory, options.limit);
        if (variant.memory == CpmMemory::Plain) plainSeconds = m.seconds;
        std::printf("zexdoc %-27s %5.0f MHz  (%llu T-states in %6.2f s)  %.2f x plain\n",
                    variant.name, m.mhz(), static_cast<unsigned long long>(m.run.tStates),
                    m.seconds, plainSeconds > 0 ? m.seconds / plainSeconds : 0);
        passed = Passed(m, expectedText, variant.name) && passed;
    }
    return passed ? 0 : 1;
}
