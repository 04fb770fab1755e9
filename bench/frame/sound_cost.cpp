#include "bench/frame/sound_cost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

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

}  // namespace bench
