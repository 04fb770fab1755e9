// The headless front end: the same machine as the desktop's, on image
// surfaces, stepped a frame at a time with the scripted keys applied between
// frames, followed by a one-line summary and the optional screenshot and RAM
// dump.
#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/front_ends.h"
#include "app/rom_sets.h"
#include "app/start_settings.h"
#include "app/stop_signals.h"
#include "control/machine.h"
#include "control/waveform_prom.h"
#include "drivers/catalogue.h"
#include "platform/file_system.h"
#include "platform/headless/console_services.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/ini_settings_store.h"
#include "platform/headless/wav_recorder.h"
#include "platform/printable.h"
#include "platform/whole_file.h"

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

    // done: the frames this run has run so far.
    void Apply(emu::Machine& machine, std::int64_t done) {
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

// The run itself: the requested number of frames, or fewer when a scripted
// Esc stops it (the first frame always runs); returns the surface the last
// frame was drawn on.
int RunFrames(emu::Machine& machine, ScriptedInput& input, long frames) {
    int shownSurface = 0;
    input.Apply(machine, 0);
    long done = 0;
    do {
        machine.RunFrame();
        shownSurface = machine.FullScreen();
        input.Apply(machine, ++done);
        if (machine.Settings().Throttle) machine.ThrottleWait();
    } while (done < frames && !machine.StopRequested() && StopSignal() == 0);
    return shownSurface;
}

constexpr std::size_t MaxMachineFile = 16 << 20;  // far more than a state or a recording

// A state or a recording named on the command line, taken by the machine;
// false (with one line on stderr) when it cannot be read or is refused.
template <class Take>
bool TakeFile(const std::string& path, std::string_view noun, Take take) {
    auto read = platform::ReadWholeFile(path, MaxMachineFile);
    if (const auto* problem = std::get_if<std::string>(&read)) {
        std::fprintf(stderr, "velbor: cannot read the %s file %s: %s\n", std::string(noun).c_str(),
                     platform::Printable(path).c_str(), problem->c_str());
        return false;
    }
    const std::optional<emu::StateRefusal> refusal = take(std::get<0>(read));
    if (!refusal) return true;
    std::fprintf(stderr, "velbor: %s: %s\n", platform::Printable(path).c_str(),
                 emu::RefusalText(*refusal, noun).c_str());
    return false;
}

// Before the first frame: the state to start from, the recording to play or
// the recording to make.
bool StartReplay(const CommandLine& commandLine, emu::Machine& machine) {
    if (!commandLine.loadStateFile.empty() &&
        !TakeFile(commandLine.loadStateFile, "state",
                  [&](const std::vector<std::uint8_t>& bytes) { return machine.LoadState(bytes); }))
        return false;
    if (!commandLine.playFile.empty() &&
        !TakeFile(commandLine.playFile, "recording", [&](const std::vector<std::uint8_t>& bytes) {
            return machine.StartPlayback(bytes);
        }))
        return false;
    if (!commandLine.recordFile.empty()) machine.StartRecording();
    return true;
}

// After the last frame: the state and the recording, each written whole or not at all.
bool WriteReplay(const CommandLine& commandLine, emu::Machine& machine) {
    bool written = true;
    const auto write = [&](const std::string& path, const char* what,
                           const std::vector<std::uint8_t>& bytes) {
        if (path.empty()) return;
        const std::string problem = platform::WriteWholeFile(path, bytes);
        if (problem.empty()) return;
        std::fprintf(stderr, "velbor: cannot write the %s %s: %s\n", what,
                     platform::Printable(path).c_str(), problem.c_str());
        written = false;
    };
    if (!commandLine.saveStateFile.empty())
        write(commandLine.saveStateFile, "state", machine.SaveState());
    if (!commandLine.recordFile.empty())
        write(commandLine.recordFile, "recording", machine.FinishRecording());
    return written;
}

std::optional<std::vector<ScriptedKey>> LoadScript(const std::string& path, long lastFrame) {
    if (path.empty()) return std::vector<ScriptedKey>{};
    const auto read = platform::ReadWholeFile(path, MaxMachineFile);
    if (const auto* problem = std::get_if<std::string>(&read)) {
        std::fprintf(stderr, "velbor: cannot read the input file %s: %s\n",
                     platform::Printable(path).c_str(), problem->c_str());
        return std::nullopt;
    }
    const auto& bytes = std::get<0>(read);
    std::string error;
    auto keys = ParseInputScript({bytes.begin(), bytes.end()}, error, lastFrame);
    if (!keys)
        std::fprintf(stderr, "velbor: %s: %s\n", platform::Printable(path).c_str(), error.c_str());
    return keys;
}

// The picture as PNG bytes; empty when it cannot be encoded.
std::vector<std::uint8_t> PngOf(const headless::ImageSurface& surface) {
    QImage image(surface.Width(), surface.Height(), QImage::Format_RGB32);
    for (int y = 0; y < surface.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < surface.Width(); ++x) {
            const std::uint32_t colour = surface.Pixel(x, y);  // 0x00BBGGRR
            line[x] = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
    return {png.begin(), png.end()};
}

// Each output written whole through a temporary file, so a failed write
// keeps the older file; false with one line naming the file and the reason.
bool WriteOutputs(const CommandLine& commandLine, const emu::Machine& machine,
                  headless::HeadlessWindowSystem& windows, int shownSurface) {
    bool written = true;
    const auto write = [&](const std::string& path, const char* what,
                           std::span<const std::uint8_t> bytes) {
        if (path.empty()) return;
        const std::string problem = bytes.empty() ? "the picture could not be encoded"
                                                  : platform::WriteWholeFile(path, bytes);
        if (problem.empty()) return;
        std::fprintf(stderr, "velbor: cannot write the %s %s: %s\n", what,
                     platform::Printable(path).c_str(), problem.c_str());
        written = false;
    };
    if (!commandLine.screenshotFile.empty())
        write(commandLine.screenshotFile, "screenshot", PngOf(windows.Image(shownSurface)));
    write(commandLine.dumpRamFile, "RAM dump", {machine.RamPlane(), RamSize});
    return written;
}

// --wav asks for sound, so a set without its waveform PROM cannot give it. A
// set that is not there at all is left to the run's start to report.
bool CheckWaveformProm(const drivers::GameDriver& driver, const platform::FileSystem& files) {
    const std::string absence = emu::WaveformPromAbsence(files, driver);
    if (absence.empty()) return true;
    std::fprintf(stderr, "velbor: --wav: no sound to record: %s\n", absence.c_str());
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

void PrintSummary(std::int64_t frames, double wallSeconds) {
    const double rate = wallSeconds > 0 ? static_cast<double>(frames) / wallSeconds : 0.0;
    std::printf("frames %lld, emulated %.3f s, wall %.3f s, %.1f frames/s\n",
                static_cast<long long>(frames),
                static_cast<double>(frames) / EmulatedFramesPerSecond, wallSeconds, rate);
}

}  // namespace

int RunHeadless(const CommandLine& commandLine) {
    auto keys = LoadScript(commandLine.inputFile, commandLine.frames);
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
    machine.Settings() = {HeadlessThrottle(commandLine) && machine.PacingAvailable(),
                          commandLine.skipFrame, commandLine.scanLines};
    machine.SetDipSwitches(driver.ModuleName,
                           DipSwitchesForRun(machine.DipSwitchesOf(driver.ModuleName), driver,
                                             commandLine.dipSettings));
    ScriptedInput input(std::move(*keys), commandLine.fullScreen);

    const auto start = std::chrono::steady_clock::now();
    if (!machine.StartRun(driver)) return 1;
    if (!StartReplay(commandLine, machine)) {
        machine.EndRun();
        return 1;
    }
    const std::int64_t startFrame = machine.FramesCompleted();
    const int shownSurface = RunFrames(machine, input, commandLine.frames);
    const bool replayWritten = WriteReplay(commandLine, machine);
    machine.EndRun();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;

    PrintSummary(machine.FramesCompleted() - startFrame, wall.count());
    const bool written = WriteOutputs(commandLine, machine, windows, shownSurface) && replayWritten;
    if (!WavWritten(commandLine, recorder) || !written) return 1;
    return ExitStatusAfterSignal(machine.HiScoreStoreFailed() ? 3 : 0);
}

}  // namespace app
