// The headless front end: the same machine as the desktop's, on image
// surfaces, stepped a frame at a time with the scripted keys applied between
// frames, followed by a one-line summary and the optional screenshot and RAM
// dump.
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/front_ends.h"
#include "app/rom_sets.h"
#include "control/machine.h"
#include "control/waveform_prom.h"
#include "drivers/catalogue.h"
#include "platform/file_system.h"
#include "platform/headless/console_services.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/ini_settings_store.h"
#include "platform/headless/wav_recorder.h"

namespace app {
namespace {

constexpr double EmulatedFramesPerSecond = 60.0;
constexpr std::size_t RamSize = 0x10000;

// Between frames: the scripted keys of the frames done so far, and full
// screen once the first frame has run if asked.
class ScriptedInput {
  public:
    ScriptedInput(std::vector<ScriptedKey> keys, bool fullScreen)
        : keys_(std::move(keys)), fullScreenPending_(fullScreen) {
        std::stable_sort(
            keys_.begin(), keys_.end(),
            [](const ScriptedKey& a, const ScriptedKey& b) { return a.frame < b.frame; });
    }

    void Apply(emu::Machine& machine) {
        const std::int64_t done = machine.FramesCompleted();
        for (; next_ < keys_.size() && keys_[next_].frame <= done; ++next_) {
            const auto code = static_cast<std::int16_t>(keys_[next_].keyCode);
            if (keys_[next_].down)
                machine.HandleKeyDown(code, 0);
            else
                machine.HandleKeyUp(code, 0);
        }
        if (fullScreenPending_ && done >= 1) {
            fullScreenPending_ = false;
            machine.ToggleFullScreen();
        }
    }

  private:
    std::vector<ScriptedKey> keys_;
    std::size_t next_ = 0;
    bool fullScreenPending_;
};

// The run itself: the first frame always runs, then frames until the
// requested number is done; returns the surface the last frame was drawn on.
int RunFrames(emu::Machine& machine, ScriptedInput& input, long frames) {
    int shownSurface = 0;
    input.Apply(machine);
    do {
        machine.RunFrame();
        shownSurface = machine.FullScreen();
        input.Apply(machine);
        if (machine.Settings().Throttle) machine.ThrottleWait();
    } while (machine.FramesCompleted() < frames);
    machine.EndRun();
    return shownSurface;
}

std::optional<std::vector<ScriptedKey>> LoadScript(const std::string& path) {
    if (path.empty()) return std::vector<ScriptedKey>{};
    const auto text = platform::ReadTextFile(path);
    if (!text) {
        std::fprintf(stderr, "velbor: cannot read the input file %s\n", path.c_str());
        return std::nullopt;
    }
    std::string error;
    auto keys = ParseInputScript(*text, error);
    if (!keys) std::fprintf(stderr, "velbor: %s: %s\n", path.c_str(), error.c_str());
    return keys;
}

bool WriteScreenshot(const headless::ImageSurface& surface, const std::string& path) {
    QImage image(surface.Width(), surface.Height(), QImage::Format_RGB32);
    for (int y = 0; y < surface.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < surface.Width(); ++x) {
            const std::uint32_t colour = surface.Pixel(x, y);  // 0x00BBGGRR
            line[x] = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        }
    }
    return image.save(QString::fromStdString(path), "PNG");
}

bool WriteRam(const emu::Machine& machine, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(machine.RamPlane()), RamSize);
    file.close();
    return static_cast<bool>(file);
}

bool WriteOutputs(const CommandLine& commandLine, const emu::Machine& machine,
                  headless::HeadlessWindowSystem& windows, int shownSurface) {
    bool written = true;
    if (!commandLine.screenshotFile.empty() &&
        !WriteScreenshot(windows.Image(shownSurface), commandLine.screenshotFile)) {
        std::fprintf(stderr, "velbor: cannot write the screenshot %s\n",
                     commandLine.screenshotFile.c_str());
        written = false;
    }
    if (!commandLine.dumpRamFile.empty() && !WriteRam(machine, commandLine.dumpRamFile)) {
        std::fprintf(stderr, "velbor: cannot write the RAM dump %s\n",
                     commandLine.dumpRamFile.c_str());
        written = false;
    }
    return written;
}

// --wav asks for sound, so a set without its waveform PROM cannot give it.
bool CheckWaveformProm(const drivers::GameDriver& driver, const platform::FileSystem& files) {
    if (emu::FindWaveformProm(files, driver)) return true;
    std::string paths;
    for (const std::string& path : emu::WaveformPromPaths(driver))
        paths += (paths.empty() ? "" : " or ") + files.Resolve(path);
    std::fprintf(stderr,
                 "velbor: --wav: the waveform PROM of %s was not found or cannot be read (looked "
                 "for %s); the game has no sound to record\n",
                 std::string(driver.ModuleName).c_str(), paths.c_str());
    return false;
}

bool WavWritten(const CommandLine& commandLine, const headless::WavRecorder& recorder) {
    if (commandLine.wavFile.empty() || recorder.Written()) return true;
    if (recorder.Full())
        std::fprintf(stderr,
                     "velbor: the WAV file %s holds only the first %lld samples: a WAV file "
                     "holds at most 4 GiB\n",
                     commandLine.wavFile.c_str(),
                     static_cast<long long>(recorder.SamplesWritten()));
    else
        std::fprintf(stderr, "velbor: cannot write the WAV file %s\n", commandLine.wavFile.c_str());
    return false;
}

void PrintSummary(const emu::Machine& machine, double wallSeconds) {
    const auto frames = machine.FramesCompleted();
    const double rate = wallSeconds > 0 ? static_cast<double>(frames) / wallSeconds : 0.0;
    std::printf("frames %lld, emulated %.3f s, wall %.3f s, %.1f frames/s\n",
                static_cast<long long>(frames),
                static_cast<double>(frames) / EmulatedFramesPerSecond, wallSeconds, rate);
}

}  // namespace

int RunHeadless(const CommandLine& commandLine) {
    auto keys = LoadScript(commandLine.inputFile);
    if (!keys) return 2;

    headless::HeadlessWindowSystem windows;
    headless::IniSettingsStore settings =
        commandLine.settingsFile.empty() ? headless::IniSettingsStore()
                                         : headless::IniSettingsStore(commandLine.settingsFile);
    platform::FileSystem files(RomPlaces(commandLine));
    headless::ConsoleMessageBox messages;
    headless::ConsoleHelpViewer help;
    headless::WavRecorder recorder(commandLine.wavFile);
    const drivers::GameDriver& driver = drivers::DriverAt(*drivers::FindDriver(*commandLine.game));
    if (!commandLine.wavFile.empty() && !CheckWaveformProm(driver, files)) return 1;
    emu::Machine machine({&windows, &settings, &files, &platform::SteadyClockCounter(), &messages,
                          &help, commandLine.wavFile.empty() ? nullptr : &recorder});
    machine.Settings() = {commandLine.throttle && machine.PacingAvailable(), commandLine.skipFrame,
                          commandLine.scanLines};
    ScriptedInput input(std::move(*keys), commandLine.fullScreen);

    const auto start = std::chrono::steady_clock::now();
    if (!machine.StartRun(driver)) return 1;
    const int shownSurface = RunFrames(machine, input, commandLine.frames);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;

    PrintSummary(machine, wall.count());
    const bool written = WriteOutputs(commandLine, machine, windows, shownSurface);
    if (!WavWritten(commandLine, recorder) || !written) return 1;
    return machine.HiScoreStoreFailed() ? 3 : 0;
}

}  // namespace app
