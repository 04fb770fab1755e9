// A long throttled run of the board-test program with the SDL speaker. Each
// frame's sound is the run's own where the run queues it, else a frame of a
// 1 kHz square wave (1,600 samples at 96 kHz) queued after the frame. At the
// end it prints the frame rate, the gaps (device periods that found the queue
// short), the overflows, and the queue's mean fill. Use SDL_AUDIODRIVER=dummy
// on a machine without a sound card.
//   usage: velbor_audio_soak ROM_DIR [SECONDS]   (default 600)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "platform/headless/console_services.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/ini_settings_store.h"
#include "platform/sdl/audio_output_sdl.h"

namespace {

constexpr int BoardRate = 96'000;
constexpr int FrameSamples = BoardRate / 60;

// The SDL speaker as the run sees it, counting the frames the run queues.
class CountingSpeaker final : public platform::AudioOutput {
  public:
    explicit CountingSpeaker(sdlplatform::SdlAudioOutput& speaker) : speaker_(speaker) {}
    bool Open(int samplesPerSecond) override { return speaker_.Open(samplesPerSecond); }
    void Queue(const std::int16_t* samples, int count) override {
        ++queued;
        speaker_.Queue(samples, count);
    }
    void Close() override { speaker_.Close(); }
    bool RealTime() const override { return true; }
    double PaceCorrection() const override { return speaker_.PaceCorrection(); }

    std::int64_t queued = 0;

  private:
    sdlplatform::SdlAudioOutput& speaker_;
};

std::vector<std::int16_t> SquareWave() {
    std::vector<std::int16_t> frame(FrameSamples);
    for (int i = 0; i < FrameSamples; ++i) frame[i] = (i / 48) % 2 == 0 ? 4000 : -4000;
    return frame;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: velbor_audio_soak ROM_DIR [SECONDS]\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::stod(argv[2]) : 600.0;
    headless::HeadlessWindowSystem windows;
    headless::IniSettingsStore settings;
    platform::FileSystem files(argv[1]);
    headless::ConsoleMessageBox messages;
    headless::ConsoleHelpViewer help;
    sdlplatform::SdlAudioOutput speaker;
    CountingSpeaker runSpeaker(speaker);
    emu::Platform services{&windows,  &settings, &files, &platform::SteadyClockCounter(),
                           &messages, &help};
    services.audio = &runSpeaker;
    emu::Machine machine(services);  // its counter tested at once
    machine.Settings().Throttle = true;
    if (!speaker.Open(BoardRate)) return 1;

    const std::vector<std::int16_t> square = SquareWave();
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0, runQueued = 0, squareQueued = 0;
    double correction = 0;
    windows.SetPumpHook([&] {
        if (machine.FramesCompleted() == frames) return;  // a pump inside the wait
        frames = machine.FramesCompleted();
        if (runSpeaker.queued == runQueued) {
            speaker.Queue(square.data(), FrameSamples);
            ++squareQueued;
        }
        runQueued = runSpeaker.queued;
        correction = speaker.PaceCorrection();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed.count() >= seconds) machine.StopEmulationCommand();
    });
    machine.StartGame(static_cast<std::int16_t>(*drivers::FindDriver("pacman")));
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const sdlplatform::SdlAudioOutput::Statistics counts = speaker.Counts();
    speaker.Close();

    const double expectedPlayed = static_cast<double>(runSpeaker.queued + squareQueued) *
                                  FrameSamples * counts.deviceRate / BoardRate;
    std::printf(
        "%lld frames in %.1f s: %.3f frames/s; sound from the run %lld frames, square wave %lld; "
        "device %d Hz, %lld samples played (%.2f %% of those queued); gaps %ld, overflows %ld; "
        "mean queue %.1f ms, correction %+.3f %%; the device's longest pause %.1f ms\n",
        static_cast<long long>(frames), wall.count(), static_cast<double>(frames) / wall.count(),
        static_cast<long long>(runSpeaker.queued), static_cast<long long>(squareQueued),
        counts.deviceRate, counts.played,
        100.0 * static_cast<double>(counts.played) / expectedPlayed, counts.underruns,
        counts.overruns, 1000 * counts.meanQueued, 100 * correction, 1000 * counts.longestPause);
    return machine.LastRunEnd() == emu::RunEnd::MissingRomSet ? 1 : 0;
}
