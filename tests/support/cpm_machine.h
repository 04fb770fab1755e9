// A minimal CP/M-80 machine for the public Z80 exercisers: the program at
// 0x0100, a BDOS that prints characters (function 2) and '$'-ended strings
// (function 9), and the end of the run when the program jumps to 0x0000.
#ifndef VELBOR_TESTS_SUPPORT_CPM_MACHINE_H
#define VELBOR_TESTS_SUPPORT_CPM_MACHINE_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// How the program's 64 KiB reach the core: straight from the RamPlane, or every
// access through ReadHandler / WriteHandler over a flat array, called through
// EXECZ80's function pointers or by name from a build of the core over them.
enum class CpmMemory { Plain, Handled, HandledBound };

enum class CpmEnd {
    Exited,     // jumped to 0x0000
    Halted,     // executed a HALT of its own
    OutOfTime,  // still running when the T-state limit was reached
};

struct CpmRun {
    CpmEnd end;
    std::string output;     // everything the program printed
    std::uint64_t tStates;  // T-states run, the idle rest of the last slice included
    std::uint16_t pc;       // where the program stood at the end
};

// Runs a .com image until it ends or has run at least `limit` T-states.
// Throws std::length_error if the image does not fit below the BDOS.
CpmRun RunCpmProgram(const std::vector<std::uint8_t>& image, CpmMemory memory, std::uint64_t limit);

// The folder of the Z80 test programs: $VELBOR_Z80_TESTS, else the build's default.
std::filesystem::path Z80TestsDir();

// The whole file, or nothing if it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path);

#endif
