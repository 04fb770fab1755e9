// The CP/M shim. Page zero and a BDOS stub are Z80 code: the stub passes C, E
// and D to the host through output ports, and warm boot (0x0000) signals the end
// through another port and halts. Every call is thus seen exactly, inside the
// core's own WriteHandler, without watching PC between short slices.
#include "tests/support/cpm_machine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "z80/z80.h"
#include "z80/z80_core.h"

namespace {

constexpr std::size_t kBlockSize = 0x30001;  // three planes and the spare byte
constexpr std::size_t kAddressSpace = 0x10000;
constexpr std::uint16_t kProgramStart = 0x0100;
// The BDOS address, which CP/M programs also read from 0x0006 as their stack top.
constexpr std::uint16_t kBdosStub = 0xF000;
constexpr std::int32_t kSlice = 51'200;  // one board frame per EXECZ80 call

// Output ports of the stub. In the handled variant a memory write to
// 0x0010-0x0013 would look the same; the exercisers never write page zero.
enum Port : std::uint8_t { PortFunction = 0x10, PortLow = 0x11, PortHigh = 0x12, PortExit = 0x13 };

enum Opcode : std::uint8_t {
    OpHalt = 0x76,
    OpLdAC = 0x79,
    OpLdAD = 0x7A,
    OpLdAE = 0x7B,
    OpJp = 0xC3,
    OpRet = 0xC9,
    OpOutA = 0xD3,
};

constexpr std::uint8_t Low(std::uint16_t word) {
    return word & 0xFF;
}
constexpr std::uint8_t High(std::uint16_t word) {
    return word >> 8;
}

// clang-format off
constexpr std::array<std::uint8_t, 8> kPageZero = {
    OpOutA, PortExit, OpHalt,               // 0x0000: warm boot ends the run
    0, 0,
    OpJp, Low(kBdosStub), High(kBdosStub),  // 0x0005: BDOS entry, 0x0006: top of memory
};

constexpr std::array<std::uint8_t, 10> kBdos = {
    OpLdAC, OpOutA, PortFunction,
    OpLdAE, OpOutA, PortLow,
    OpLdAD, OpOutA, PortHigh,  // the host serves the call here
    OpRet,
};
// clang-format on

enum BdosFunction : std::uint8_t { ConsoleOutput = 2, PrintString = 9 };

// The handled variant's memory is the session's first member, so a handler
// call costs one load or store at the context plus the address (the benchmark
// times the core, not the handlers).
struct Session {
    std::array<std::uint8_t, kAddressSpace> flatRam{};  // the handled variant's 64 KiB
    std::uint8_t* ram = nullptr;                        // the 64 KiB the program sees
    std::string output{};
    std::uint8_t function = 0;
    std::uint8_t low = 0;
    bool exited = false;
};

void PrintFrom(Session* session, std::uint16_t address) {
    for (std::size_t n = 0; n < kAddressSpace; ++n) {
        const char c = static_cast<char>(session->ram[static_cast<std::uint16_t>(address + n)]);
        if (c == '$') return;
        session->output += c;
    }
}

void CallBdos(Session* session, std::uint8_t high) {
    const auto de = static_cast<std::uint16_t>(high << 8 | session->low);
    switch (session->function) {
        case ConsoleOutput: session->output += static_cast<char>(session->low); break;
        case PrintString: PrintFrom(session, de); break;
        default:
            session->output +=
                "[unsupported BDOS function " + std::to_string(session->function) + "]";
    }
}

void OnPort(void* context, std::uint16_t port, std::uint8_t value) {
    auto* session = static_cast<Session*>(context);
    switch (port) {
        case PortFunction: session->function = value; break;
        case PortLow: session->low = value; break;
        case PortHigh: CallBdos(session, value); break;
        case PortExit: session->exited = true; break;
        default: break;
    }
}

std::uint8_t ReadFlat(void* context, std::uint16_t address) {
    return static_cast<Session*>(context)->flatRam[address];
}

void WriteFlat(void* context, std::uint16_t address, std::uint8_t value) {
    static_cast<Session*>(context)->flatRam[address] = value;
    if (address >= PortFunction && address <= PortExit) [[unlikely]]
        OnPort(context, address, value);
}

// The core built over ReadFlat and WriteFlat, so the handler calls inline.
struct FlatBus {
    Session* session;
    static constexpr bool CodeInRom = false;
    static constexpr bool RamBehindHandlers = true;      // every address is handled
    static constexpr bool HandlersRaiseRequest = false;  // the console ports raise nothing
    std::uint8_t read(std::uint16_t address) const { return ReadFlat(session, address); }
    void write(std::uint16_t address, std::uint8_t value) const {
        WriteFlat(session, address, value);
    }
    static std::uint8_t in(std::uint16_t /*port*/) { return 0xFF; }
};

// One slice through the plain entry point, or through the core built over the bus.
void RunSlice(bool bound, Session& session, std::uint8_t* memory, const MemoryHandlers& handlers,
              Z80Registers& registers, std::int32_t& budget, std::uint32_t& request) {
    if (!bound) {
        EXECZ80(memory, &registers, &handlers, &budget, &request, 0);
        return;
    }
    velbor::z80::Core<FlatBus> core(memory, &request, FlatBus{&session});
    budget = core.run(registers, budget, 0);
}

void Install(std::uint8_t* ram, const std::vector<std::uint8_t>& image) {
    std::copy(kPageZero.begin(), kPageZero.end(), ram);
    std::copy(kBdos.begin(), kBdos.end(), ram + kBdosStub);
    std::copy(image.begin(), image.end(), ram + kProgramStart);
}

}  // namespace

CpmRun RunCpmProgram(const std::vector<std::uint8_t>& image, CpmMemory memory,
                     std::uint64_t limit) {
    if (image.size() > kBdosStub - kProgramStart) {
        throw std::length_error("program of " + std::to_string(image.size()) +
                                " bytes does not fit between 0x0100 and the BDOS at 0xF000");
    }
    std::vector<std::uint8_t> block(kBlockSize, 0);
    const bool handled = memory != CpmMemory::Plain;
    const bool bound = memory == CpmMemory::HandledBound;
    const auto session = std::make_unique<Session>();
    Session& current = *session;
    current.ram = handled ? current.flatRam.data() : block.data() + Z80RamPlane;
    Install(current.ram, image);
    std::fill_n(block.begin() + Z80AccessPlane, kAddressSpace,
                handled ? AccessHandled : AccessPlain);
    const MemoryHandlers handlers{ReadFlat, handled ? WriteFlat : OnPort, &current};

    Z80Registers registers{};
    RESETZ80(&registers);
    registers.PC = kProgramStart;
    std::uint32_t request = 0;
    std::uint64_t run = 0;
    while (!current.exited && !registers.Halted && run < limit) {
        std::int32_t budget = kSlice;
        RunSlice(bound, current, block.data(), handlers, registers, budget, request);
        run += static_cast<std::uint64_t>(kSlice - budget);
    }
    const CpmEnd end = current.exited     ? CpmEnd::Exited
                       : registers.Halted ? CpmEnd::Halted
                                          : CpmEnd::OutOfTime;
    return {end, std::move(current.output), run, registers.PC};
}

std::filesystem::path Z80TestsDir() {
    const char* fromEnv = std::getenv("VELBOR_Z80_TESTS");
    return fromEnv != nullptr && *fromEnv != '\0' ? fromEnv : VELBOR_Z80_TESTS_DEFAULT;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                    std::istreambuf_iterator<char>()};
    if (file.bad()) return std::nullopt;
    return bytes;
}
