#include "bench/frame/sound_cost.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "hardware/board.h"
#include "platform/headless/console_services.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/ini_settings_store.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t WarmUpFrames = 60;

// Takes every frame, as the WAV recorder does, into one reused buffer.
class BufferAudio final : public platform::AudioOutput {
  public:
    bool Open(int) override { return true; }
    void Queue(const std::int16_t* samples, int count) override {
        std::copy_n(samples, std::min(count, pacmanhw::SoundSamplesPerFrame), buffer_.begin());
        queued_ += count;
    }
    void Close() override {}
    bool RealTime() const override { return false; }
    std::int64_t Queued() const { return queued_; }

  private:
    pacmanhw::SoundFrame buffer_{};
    std::int64_t queued_ = 0;
};

// The board-test program's voice records (work RAM 0x4C40, 8 bytes each:
// tune, frames left, frequency bits 4-19, waveform, volume), held on a note
// that never ends, so the program writes all three voices every frame.
void HoldThreeNotes(pacmanhw::Board& board) {
    constexpr std::uint16_t Voices = 0x4C40;
    constexpr std::uint16_t Pitches[] = {0x165, 0xB2, 0x3E8};
    for (std::uint16_t v = 0; v < 3; ++v) {
        const auto record = static_cast<std::uint16_t>(Voices + 8 * v);
        board.RamByte(record + 2) = 2;
        board.RamByte(record + 3) = Pitches[v] & 0xFF;
        board.RamByte(record + 4) = static_cast<std::uint8_t>(Pitches[v] >> 8);
        board.RamByte(record + 5) = static_cast<std::uint8_t>(v);
        board.RamByte(record + 6) = 15;
    }
}

struct Timing {
    double seconds = 0;
    long allocations = 0;
    std::int64_t samples = 0;
};

Timing RunBoardTest(std::int64_t frames, bool sound, const std::atomic<long>& allocations) {
    headless::HeadlessWindowSystem windows;
    headless::IniSettingsStore settings;
    platform::FileSystem files(BOARDTEST_ROM_DIR);
    headless::ConsoleMessageBox messages;
    headless::ConsoleHelpViewer help;
    BufferAudio audio;
    emu::Machine machine({&windows, &settings, &files, &platform::SteadyClockCounter(), &messages,
                          &help, sound ? &audio : nullptr});
    if (!machine.StartRun(drivers::DriverAt(0))) {
        std::fprintf(stderr, "velbor_frame_bench: the board-test set in %s did not start\n",
                     BOARDTEST_ROM_DIR);
        std::exit(1);
    }
    // The notes are held again after every frame.
    const auto frame = [&machine] {
        machine.RunFrame();
        HoldThreeNotes(machine.Board());
    };
    for (std::int64_t done = 0; done < WarmUpFrames; ++done) frame();
    Timing timing;
    const long allocationsAtStart = allocations.load();
    const std::int64_t queuedAtStart = audio.Queued();
    const Clock::time_point start = Clock::now();
    for (std::int64_t done = 0; done < frames; ++done) frame();
    timing.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    timing.allocations = allocations.load() - allocationsAtStart;
    timing.samples = audio.Queued() - queuedAtStart;
    machine.EndRun();
    return timing;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The seconds of one run of the program, from its start to its exit, with its
// output thrown away; a negative number when it fails.
double TimeProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    const int failed = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed != 0 || ::waitpid(child, &status, 0) != child) return -1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The machine's load average, which other work on it raises.
void PrintLoad(const char* when) {
    double load[3] = {0, 0, 0};
    if (::getloadavg(load, 3) == 3)
        std::printf("load average %s: %.2f, %.2f, %.2f\n", when, load[0], load[1], load[2]);
}

// One workload's pairs: the seconds without and with the WAV file.
struct WavPairs {
    const char* name;
    std::vector<std::string> arguments;  // the program's command line, without --wav
    std::vector<double> without, with;
};

void PrintWavSummary(const WavPairs& pairs) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < pairs.without.size(); ++i)
        ratios.push_back(pairs.with[i] / pairs.without[i]);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf(
        "%-11s median %.3f s without, %.3f s with; ratio median %.2f x, range %.2f-%.2f x\n",
        pairs.name, Median(pairs.without), Median(pairs.with), Median(ratios), *low, *high);
}

}  // namespace

long ReportSoundCost(std::int64_t frames, int repeat, const std::atomic<long>& allocations) {
    double silent = 1e30, sounding = 1e30;
    long allocated = 0;
    std::int64_t samples = 0;
    for (int run = 0; run < repeat; ++run) {
        silent = std::min(silent, RunBoardTest(frames, false, allocations).seconds);
        const Timing withSound = RunBoardTest(frames, true, allocations);
        sounding = std::min(sounding, withSound.seconds);
        allocated = std::max(allocated, withSound.allocations);
        samples = withSound.samples;
    }
    const double count = static_cast<double>(frames);
    std::printf("board test, no sound %10.0f frames/s  %7.2f us/frame\n", count / silent,
                1e6 * silent / count);
    std::printf("board test, sound    %10.0f frames/s  %7.2f us/frame  (%lld samples, 3 voices)\n",
                count / sounding, 1e6 * sounding / count, static_cast<long long>(samples));
    std::printf("sound over no sound  %9.2f x\n", sounding / silent);
    if (samples != frames * pacmanhw::SoundSamplesPerFrame) {
        std::fprintf(stderr, "velbor_frame_bench: %lld samples for %lld frames\n",
                     static_cast<long long>(samples), static_cast<long long>(frames));
        std::exit(1);
    }
    return allocated;
}

bool ReportWavCost(std::int64_t frames, int pairs) {
    char folder[] = "/tmp/velbor-wav-bench-XXXXXX";
    if (!::mkdtemp(folder)) return false;
    // One file, replaced by every recording as repeated runs of a user's command replace theirs.
    const std::string wav = std::string(folder) + "/out.wav";
    // A coin every 14 frames, as long as the chirp it starts: voice 1 always sounds.
    const std::string coins = std::string(folder) + "/coins.txt";
    {
        std::ofstream script(coins);
        for (std::int64_t frame = 1; frame + 1 < frames; frame += 14)
            script << frame << " down 51\n" << frame + 1 << " up 51\n";
    }
    const std::vector<std::string> run = {VELBOR_PROGRAM, "--headless",          "--game",
                                          "boardtest",    "--rom-dir",           BOARDTEST_ROM_DIR,
                                          "--frames",     std::to_string(frames)};
    std::vector<std::string> chirping = run;
    chirping.insert(chirping.end(), {"--input", coins});
    WavPairs workloads[] = {{"untouched", run, {}, {}}, {"coins", chirping, {}, {}}};

    const auto expectedSize =
        static_cast<std::uintmax_t>(44 + 2 * frames * pacmanhw::SoundSamplesPerFrame);
    bool written = true;
    std::printf("velbor --headless, board test, %lld frames, whole runs without and with --wav\n",
                static_cast<long long>(frames));
    PrintLoad("before");
    std::printf("pair%21s%9s%8s%21s%9s%8s\n", "untouched: without", "with", "ratio",
                "coins: without", "with", "ratio");
    for (int pair = 0; pair < pairs; ++pair) {
        std::printf("%4d", pair + 1);
        for (WavPairs& workload : workloads) {
            std::vector<std::string> recording = workload.arguments;
            recording.insert(recording.end(), {"--wav", wav});
            workload.without.push_back(TimeProgram(workload.arguments));
            workload.with.push_back(TimeProgram(recording));
            std::error_code error;
            written = written && workload.without.back() > 0 && workload.with.back() > 0 &&
                      std::filesystem::file_size(wav, error) == expectedSize;
            std::printf(" %18.3f s %6.3f s %5.2f x", workload.without.back(), workload.with.back(),
                        workload.with.back() / workload.without.back());
        }
        std::printf("\n");
    }
    PrintLoad("after");
    std::filesystem::remove_all(folder);
    for (const WavPairs& workload : workloads) PrintWavSummary(workload);
    if (!written)
        std::fprintf(stderr, "velbor_frame_bench: a run failed or its WAV file is short\n");
    return written;
}

}  // namespace bench
