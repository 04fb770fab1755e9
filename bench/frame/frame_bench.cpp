// Frames per second of the whole board on the headless platform, on a program
// whose interrupt routine rewrites all of video and colour RAM and moves six
// sprites every frame; the CPU alone on the same frames with the board's memory
// map and handlers but nothing drawn; and the bare CPU with every address
// plain. So the board's share of the frame time shows, split into the handlers'
// and the renderers'. Also counts the allocations made inside the frame loop,
// which must be none.
//
//   velbor_frame_bench [--frames N] [--repeat R] [--steady | --all-pixels | --busy |
//                       --rom-set FILE | --wav-cost] [--quick]
//
// With --steady the routine copies the same bytes every frame: RAM is rewritten
// and every tile marked, but the picture does not change. The default pattern
// changes most pixels every frame; with --all-pixels every cell swaps between
// two solid tiles of different colours and the sprites are blank, so every
// pixel changes every frame. With --busy the
// board runs busy_game.asm, a game-like main loop that keeps the CPU busy for
// the whole frame, and the emulated MHz and the cost of the board's handlers
// over the all-plain run are printed too. With --rom-set the board runs that
// pacman.rom image (the board-test program, say) instead; a real program reads
// its input ports, so it has no all-plain twin and only the CPU run with the
// board's handlers is timed beside it. With --wav-cost only R interleaved
// pairs of the velbor program's headless runs of the board test are timed,
// without and with --wav (sound_cost.h).
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/frame/sound_cost.h"
#include "control/machine.h"
#include "drivers/catalogue.h"
#include "hardware/board.h"
#include "platform/headless/console_services.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/ini_settings_store.h"
#include "z80/z80.h"

namespace {

std::atomic<long> Allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t CyclesPerFrame = 51'200;
constexpr std::int64_t WarmUpFrames = 60;

void Place(std::vector<std::uint8_t>& rom, std::size_t address,
           std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), rom.begin() + static_cast<std::ptrdiff_t>(address));
}

// The pacman.rom image: program, a pattern the routine copies from, tiles and sprites.
std::vector<std::uint8_t> BenchRomSet(bool steady, bool allPixels) {
    std::vector<std::uint8_t> rom(0x6000, 0);
    Place(rom, 0x0000,
          {
              0xF3,              // 0000 DI
              0x31, 0xC0, 0x4F,  // 0001 LD SP,4FC0h
              0x3E, 0x30,        // 0004 LD A,30h
              0xED, 0x47,        // 0006 LD I,A
              0xED, 0x5E,        // 0008 IM 2
              0x3E, 0x10,        // 000A LD A,10h
              0xD3, 0x00,        // 000C OUT (0),A
              0x3E, 0x3C,        // 000E LD A,3Ch
              0x32, 0x40, 0x40,  // 0010 LD (4040h),A    draw from now on
              0x3E, 0x01,        // 0013 LD A,1
              0x32, 0x00, 0x50,  // 0015 LD (5000h),A    interrupts on
              0xFB,              // 0018 EI
              0x18, 0xFE,        // 0019 JR 0019h
          });
    Place(rom, 0x0100,
          {
              0xF5, 0xC5, 0xD5, 0xE5,  // 0100 PUSH AF/BC/DE/HL
              0x3A, 0x00, 0x4C,        // 0104 LD A,(4C00h)   frame counter
              0x3C,                    // 0107 INC A
              0x32, 0x00, 0x4C,        // 0108 LD (4C00h),A
              0x6F,                    // 010B LD L,A
              0x26, 0x10,              // 010C LD H,10h       pattern from 1000h + counter
              0x11, 0x00, 0x40,        // 010E LD DE,4000h
              0x01, 0x00, 0x08,        // 0111 LD BC,0800h
              0xED, 0xB0,              // 0114 LDIR           all video and colour RAM
              0x47,                    // 0116 LD B,A
              0x21, 0x62, 0x50,        // 0117 LD HL,5062h    sprite 1 position
              0x0E, 0x06,              // 011A LD C,6
              0x70,                    // 011C LD (HL),B      x
              0x23,                    // 011D INC HL
              0x70,                    // 011E LD (HL),B      y
              0x23,                    // 011F INC HL
              0x78,                    // 0120 LD A,B
              0xC6, 0x14,              // 0121 ADD A,20
              0x47,                    // 0123 LD B,A
              0x0D,                    // 0124 DEC C
              0x20, 0xF5,              // 0125 JR NZ,011Ch
              0x21, 0xF2, 0x4F,        // 0127 LD HL,4FF2h    sprite 1 attributes
              0x0E, 0x06,              // 012A LD C,6
              0x36, 0x04,              // 012C LD (HL),04h    sprite code 1
              0x23,                    // 012E INC HL
              0x36, 0x01,              // 012F LD (HL),01h    palette 1
              0x23,                    // 0131 INC HL
              0x0D,                    // 0132 DEC C
              0x20, 0xF7,              // 0133 JR NZ,012Ch
              0xE1, 0xD1, 0xC1, 0xF1,  // 0135 POP HL/DE/BC/AF
              0xFB,                    // 0139 EI
              0xED, 0x4D,              // 013A RETI
          });
    if (steady) rom[0x010B] = 0x00;    // NOP for LD L,A: the pattern from 1000h every frame
    Place(rom, 0x3010, {0x00, 0x01});  // vector 10h
    for (std::size_t i = 0; i < 0x1000; ++i) {
        rom[0x1000 + i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));       // codes and colours
        rom[0x4000 + i] = static_cast<std::uint8_t>(i * 13 + (i >> 4) * 5);  // tiles
        rom[0x5000 + i] = static_cast<std::uint8_t>(0x5A ^ (i * 3));         // sprites
    }
    if (allPixels) {
        // Codes and colours 1, 3, 1, ...: tile 1 (index 1) in palette 1 and tile 3
        // (index 2) in palette 3, red and white, trade places every frame.
        for (std::size_t i = 0; i < 0x1000; ++i)
            rom[0x1000 + i] = static_cast<std::uint8_t>(1 + 2 * (i & 1));
        std::fill_n(rom.begin() + 0x4000 + 16 * 1, 16, 0xF0);
        std::fill_n(rom.begin() + 0x4000 + 16 * 3, 16, 0x0F);
        std::fill_n(rom.begin() + 0x5000, 0x1000, 0);
    }
    return rom;
}

struct BoardResult {
    double seconds;
    long allocations;
    std::int64_t fewestChanged;  // pixels of the picture changed, in the frame with fewest
};

constexpr int CheckedFrames = 8;  // untimed frames after the timed ones

// The AccessPlane of the board's run, for the CPU run with handlers.
std::array<std::uint8_t, 0x10000> BoardAccessPlane;

// A run on the headless platform, stepped frame by frame; times frames
// WarmUpFrames+1 .. WarmUpFrames+frames.
BoardResult RunBoard(const std::string& romFolder, std::int64_t frames) {
    headless::HeadlessWindowSystem windows;
    headless::IniSettingsStore settings;
    platform::FileSystem files(romFolder);
    headless::ConsoleMessageBox messages;
    headless::ConsoleHelpViewer help;
    emu::Machine machine(
        {&windows, &settings, &files, &platform::SteadyClockCounter(), &messages, &help});
    if (!machine.StartRun(drivers::DriverAt(0))) {
        std::fprintf(stderr, "velbor_frame_bench: the run did not start\n");
        std::exit(1);
    }
    for (std::int64_t frame = 0; frame < WarmUpFrames; ++frame) machine.RunFrame();
    const auto& memory = machine.Board().MachineMemory;
    std::copy_n(memory.begin() + Z80AccessPlane, BoardAccessPlane.size(), BoardAccessPlane.begin());
    const long allocationsAtStart = Allocations.load();
    const Clock::time_point start = Clock::now();
    for (std::int64_t frame = 0; frame < frames; ++frame) machine.RunFrame();
    BoardResult result{std::chrono::duration<double>(Clock::now() - start).count(),
                       Allocations.load() - allocationsAtStart, 0};
    const auto& picture = windows.Image(0).Pixels();
    std::vector<std::uint32_t> last = picture;
    result.fewestChanged = static_cast<std::int64_t>(picture.size());
    for (int frame = 0; frame < CheckedFrames; ++frame) {
        machine.RunFrame();
        std::int64_t changed = 0;
        for (std::size_t k = 0; k < picture.size(); ++k) changed += picture[k] != last[k];
        result.fewestChanged = std::min(result.fewestChanged, changed);
        last = picture;
    }
    machine.EndRun();
    return result;
}

std::uint8_t BareVector = 0;
std::uint8_t ReadNothing(void*, std::uint16_t) {
    return 0xFF;
}
void LatchVector(void*, std::uint16_t port, std::uint8_t value) {
    if (port <= 2) BareVector = value;
}

struct CpuResult {
    double seconds;
    std::array<std::uint8_t, 0x1000> ram;  // 0x4000-0x4FFF at the end, the same in both runs
};

// The CPU alone on the same program, an interrupt each frame: EXECZ80 with
// every address plain, or the board's own core with its AccessPlane and
// handlers (no drawing).
CpuResult RunCpu(const std::vector<std::uint8_t>& rom, std::int64_t frames, bool handled) {
    const auto board = std::make_unique<pacmanhw::Board>();
    auto& memory = board->MachineMemory;
    // The program in both planes, so plain and ROM reads alike find it.
    std::copy(rom.begin(), rom.begin() + 0x4000, memory.begin() + Z80RomPlane);
    std::copy(rom.begin(), rom.begin() + 0x4000, memory.begin() + Z80RamPlane);
    if (handled)
        std::copy(BoardAccessPlane.begin(), BoardAccessPlane.end(),
                  memory.begin() + Z80AccessPlane);
    board->Latches.InterruptVector = BareVector = 0;
    const MemoryHandlers handlers{&ReadNothing, &LatchVector, nullptr};
    Z80Registers registers;
    RESETZ80(&registers);
    std::uint32_t request = 0;
    Clock::time_point start;
    for (std::int64_t frame = 0; frame < WarmUpFrames + frames; ++frame) {
        if (frame == WarmUpFrames) start = Clock::now();
        if (memory[Z80RamPlane + 0x5000] != 0) request |= Z80InterruptBit;
        std::int32_t budget = CyclesPerFrame;
        // The board's own core with handlers, as a run uses it; EXECZ80 for all-plain.
        if (handled)
            board->RunCpu(registers, budget, request);
        else
            EXECZ80(memory.data(), &registers, &handlers, &budget, &request, BareVector);
    }
    CpuResult result{std::chrono::duration<double>(Clock::now() - start).count(), {}};
    std::copy_n(memory.begin() + Z80RamPlane + 0x4000, result.ram.size(), result.ram.begin());
    return result;
}

struct Options {
    std::int64_t frames = 20'000;
    int repeat = 5;
    bool steady = false;
    bool allPixels = false;
    bool busy = false;
    bool wavCost = false;
    std::string romSet;  // a pacman.rom image in place of the built-in program
    // Whether the program has an all-plain twin: one that never reads a port.
    bool portFree() const { return busy || romSet.empty(); }
};

std::vector<std::uint8_t> ReadRomSet(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> rom(0x6000, 0);
    file.read(reinterpret_cast<char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
    if (!file && file.gcount() == 0) {
        std::fprintf(stderr, "velbor_frame_bench: cannot read %s\n", path.c_str());
        std::exit(2);
    }
    return rom;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick") {
            options.frames = 200;
            options.repeat = 1;
        } else if (argument == "--steady") {
            options.steady = true;
        } else if (argument == "--all-pixels") {
            options.allPixels = true;
        } else if (argument == "--busy") {
            options.busy = true;
        } else if (argument == "--wav-cost") {
            options.wavCost = true;
        } else if (argument == "--rom-set" && i + 1 < argc) {
            options.romSet = argv[++i];
        } else if (argument == "--frames" && i + 1 < argc) {
            options.frames = std::max(1L, std::atol(argv[++i]));
        } else if (argument == "--repeat" && i + 1 < argc) {
            options.repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr,
                         "usage: velbor_frame_bench [--frames N] [--repeat R]\n"
                         "       [--steady | --all-pixels | --busy | --rom-set FILE | --wav-cost]\n"
                         "       [--quick]\n");
            std::exit(2);
        }
    }
    return options;
}

// The workload's pacman.rom image.
std::vector<std::uint8_t> WorkloadRomSet(const Options& options) {
    if (options.busy) return ReadRomSet(VELBOR_BUSY_GAME_ROM);
    if (!options.romSet.empty()) return ReadRomSet(options.romSet);
    return BenchRomSet(options.steady, options.allPixels);
}

const char* WorkloadName(const Options& options) {
    if (options.busy) return "busy game loop (every cycle of the frame runs)";
    if (!options.romSet.empty()) return options.romSet.c_str();
    if (options.allPixels) return "every pixel changes";
    return options.steady ? "steady (same bytes rewritten)" : "most pixels change";
}

// Emulated MHz only for the busy program: the others idle in HALT for most of
// the frame, so their T-states say nothing of the core's speed.
void PrintRate(const Options& options, const char* label, double frames, double seconds) {
    std::printf("%-19s %10.0f frames/s  %7.2f us/frame", label, frames / seconds,
                1e6 * seconds / frames);
    if (options.busy) std::printf("  %6.0f emulated MHz", frames * CyclesPerFrame / seconds / 1e6);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    if (options.wavCost) return bench::ReportWavCost(options.frames, options.repeat) ? 0 : 1;
    const std::vector<std::uint8_t> rom = WorkloadRomSet(options);
    char folder[] = "/tmp/velbor-frame-bench-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    std::ofstream(std::string(folder) + "/pacman.rom", std::ios::binary)
        .write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));

    double board = 1e30, handled = 1e30, bare = 1e30;
    long allocations = 0;
    std::int64_t fewestChanged = 0;
    for (int run = 0; run < options.repeat; ++run) {
        const BoardResult result = RunBoard(folder, options.frames);
        board = std::min(board, result.seconds);
        fewestChanged = result.fewestChanged;
        allocations = std::max(allocations, result.allocations);
        const CpuResult withHandlers = RunCpu(rom, options.frames, true);
        handled = std::min(handled, withHandlers.seconds);
        if (!options.portFree()) continue;
        const CpuResult plain = RunCpu(rom, options.frames, false);
        if (withHandlers.ram != plain.ram) {
            std::fprintf(stderr,
                         "velbor_frame_bench: the CPU runs with and without handlers differ\n");
            return 1;
        }
        bare = std::min(bare, plain.seconds);
    }
    std::filesystem::remove_all(folder);

    const double frames = static_cast<double>(options.frames);
    std::printf("picture             %s\n", WorkloadName(options));
    std::printf("frames per run      %lld (best of %d)\n", static_cast<long long>(options.frames),
                options.repeat);
    std::printf("pixels changed      %lld of %d in the frame with fewest\n",
                static_cast<long long>(fewestChanged),
                pacmanhw::ScreenWidth * pacmanhw::ScreenHeight);
    PrintRate(options, "board", frames, board);
    PrintRate(options, "CPU with handlers", frames, handled);
    std::printf("outside the CPU     %9.1f %% of the board's frame time\n",
                100.0 * (board - handled) / board);
    if (options.portFree()) {
        PrintRate(options, "bare CPU", frames, bare);
        std::printf("board over bare CPU %+9.1f %%  (handlers %+.1f %%, drawing %+.1f %%)\n",
                    100.0 * (board - bare) / bare, 100.0 * (handled - bare) / bare,
                    100.0 * (board - handled) / bare);
        std::printf("time over all-plain %9.2f x board, %.2f x CPU with handlers\n", board / bare,
                    handled / bare);
    }
    allocations =
        std::max(allocations, bench::ReportSoundCost(options.frames, options.repeat, Allocations));
    std::printf("allocations in the frame loop: %ld\n", allocations);
    return allocations == 0 ? 0 : 1;
}
