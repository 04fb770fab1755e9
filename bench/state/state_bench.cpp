// The machine's state on the board-test program: a save and a load in memory
// and as a file's bytes, a rewind step (restore and the frames run again),
// the rewind ring's cost per frame in play against the same frames without
// it (interleaved), and the ring's memory after a minute of play.
//
//   velbor_state_bench [--repeat R] [--quick]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "control/machine.h"
#include "drivers/modules.h"
#include "platform/headless/console_services.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/ini_settings_store.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A machine on the headless platform running the board-test program, its
// joystick moved now and then.
struct Bench {
    headless::HeadlessWindowSystem windows;
    headless::IniSettingsStore settings;
    platform::FileSystem files{std::string(BOARDTEST_ROM_DIR)};
    headless::ConsoleMessageBox messages;
    headless::ConsoleHelpViewer help;
    emu::Machine machine{
        {&windows, &settings, &files, &platform::SteadyClockCounter(), &messages, &help}};

    Bench() {
        if (!machine.StartRun(drivers::pacman::Driver)) std::exit(1);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            const std::int64_t frame = machine.FramesCompleted();
            const auto key = static_cast<std::int16_t>(37 + frame / 40 % 4);
            if (frame % 40 == 0) machine.HandleKeyDown(key, 0);
            if (frame % 40 == 30) machine.HandleKeyUp(key, 0);
            machine.RunFrame();
        }
    }
};

template <class Work>
double Best(int repeat, int inner, Work work) {
    double best = 1e300;
    for (int r = 0; r < repeat; ++r) {
        const auto start = Clock::now();
        for (int i = 0; i < inner; ++i) work();
        best = std::min(best, MicrosecondsSince(start) / inner);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 9;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick") {
            quick = true;
            repeat = 2;
        } else if (argument == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: velbor_state_bench [--repeat R] [--quick]\n");
            return 2;
        }
    }
    const int playFrames = quick ? 600 : 3600;

    Bench bench;
    bench.Frames(700);
    emu::MachineState state;
    const double capture = Best(repeat, 200, [&] { bench.machine.CaptureState(state); });
    const double restore = Best(repeat, 200, [&] { bench.machine.RestoreState(state); });
    std::vector<std::uint8_t> file;
    const double encode = Best(repeat, 50, [&] { file = bench.machine.SaveState(); });
    const double decode = Best(repeat, 50, [&] {
        if (bench.machine.LoadState(file)) std::exit(1);
    });
    std::printf("state in memory: save %.2f us, load %.2f us (a frame slot is 16667 us)\n", capture,
                restore);
    std::printf("state file (%zu bytes): save %.1f us, load %.1f us\n", file.size(), encode,
                decode);

    // Play with and without the ring, interleaved, on two machines that run the same frames.
    Bench plain, ringed;
    ringed.machine.EnableRewind(true);
    double plainBest = 1e300, ringedBest = 1e300;
    for (int r = 0; r < repeat; ++r) {
        auto start = Clock::now();
        plain.Frames(playFrames);
        plainBest = std::min(plainBest, MicrosecondsSince(start) / playFrames);
        start = Clock::now();
        ringed.Frames(playFrames);
        ringedBest = std::min(ringedBest, MicrosecondsSince(start) / playFrames);
    }
    std::printf("play: %.2f us a frame without the ring, %.2f with it: the ring costs %.1f %%\n",
                plainBest, ringedBest, 100.0 * (ringedBest - plainBest) / plainBest);

    Bench minute;
    minute.machine.EnableRewind(true);
    minute.Frames(playFrames + 100);
    std::printf("ring memory after %d frames: %.2f MiB\n", playFrames + 100,
                static_cast<double>(minute.machine.RewindMemory()) / (1 << 20));
    double worst = 0, total = 0;
    int steps = 0;
    for (; steps < 200; ++steps) {
        const auto start = Clock::now();
        if (!minute.machine.RewindStep()) break;
        const double took = MicrosecondsSince(start);
        worst = std::max(worst, took);
        total += took;
    }
    if (steps == 0) return 1;
    std::printf(
        "rewind step (restore, frames run again, picture drawn): %.1f us on average, %.1f "
        "us at worst = %.2f %% of a frame slot\n",
        total / steps, worst, 100.0 * worst / 16'667);
    return 0;
}
