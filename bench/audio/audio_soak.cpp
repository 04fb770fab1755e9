// A long throttled run of the board-test program with the SDL speaker fed a
// frame of sound (1,600 samples at 96 kHz: a 1 kHz square wave) after every
// frame, as a run with sound does. At the end it prints the frame rate, the
// gaps (device periods that found the queue short), the overflows, and the
// queue's mean fill. Use SDL_AUDIODRIVER=dummy on a machine without a card.
//   usage: velbor_audio_soak ROM_DIR [SECONDS]   (default 600)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "control/emu.h"
#include "drivers/catalogue.h"
#include "platform/headless/console_services.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/ini_settings_store.h"
#include "platform/sdl/audio_output_sdl.h"

namespace {

constexpr int BoardRate = 96'000;
constexpr int FrameSamples = BoardRate / 60;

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
    emu::Platform services{&windows,  &settings, &files, &platform::SteadyClockCounter(),
                           &messages, &help};
    services.audio = &speaker;
    emu::InstallPlatform(services);
    emu::InitFramePacing();
    emu::Settings().Throttle = 1;
    if (!speaker.Open(BoardRate)) return 1;

    const std::vector<std::int16_t> frame = SquareWave();
    const auto start = std::chrono::steady_clock::now();
    std::int64_t queuedFrames = 0;
    windows.SetPumpHook([&] {
        if (emu::FramesCompleted() == queuedFrames) return;  // a pump inside the wait
        queuedFrames = emu::FramesCompleted();
        speaker.Queue(frame.data(), FrameSamples);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed.count() >= seconds) emu::StopEmulationCommand();
    });
    emu::StartGame(static_cast<std::int16_t>(*drivers::FindDriver("pacman")));
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const sdlplatform::SdlAudioOutput::Statistics counts = speaker.Counts();
    const double correction = speaker.PaceCorrection();
    speaker.Close();
    emu::InstallPlatform({});

    const double expectedPlayed =
        static_cast<double>(queuedFrames) * FrameSamples * counts.deviceRate / BoardRate;
    std::printf(
        "%lld frames in %.1f s: %.3f frames/s; device %d Hz, %lld samples played (%.2f %% of "
        "those queued); gaps %ld, overflows %ld; mean queue %.1f ms, correction %+.3f %%\n",
        static_cast<long long>(queuedFrames), wall.count(),
        static_cast<double>(queuedFrames) / wall.count(), counts.deviceRate, counts.played,
        100.0 * static_cast<double>(counts.played) / expectedPlayed, counts.underruns,
        counts.overruns, 1000 * counts.meanQueued, 100 * correction);
    return emu::LastRunEnd() == emu::RunEnd::MissingRomSet ? 1 : 0;
}
