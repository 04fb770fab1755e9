// The desktop program: the Qt application, StartUp, the command line's
// starting options and game, then the event loop until the main window closes.
#include <sys/stat.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "app/front_ends.h"
#include "app/rom_sets.h"
#include "control/machine.h"
#include "drivers/catalogue.h"
#include "platform/printable.h"
#include "platform/sdl/audio_output_sdl.h"
#include "platform/sdl/gamepad.h"
#include "platform/whole_file.h"
#include "ui/artwork.h"
#include "ui/startup.h"

namespace app {

namespace {
void ApplyStartingOptions(const CommandLine& commandLine, emu::Machine& machine) {
    emu::EmulatorSettings& settings = machine.Settings();
    settings.Throttle = commandLine.throttle && machine.PacingAvailable();
    settings.SkipFrame = commandLine.skipFrame;
    settings.ScanLines = commandLine.scanLines;
}

// Starts the game as its Play item would; with fullScreen, the display switches
// once the first frame has run. A recording asked for is of this run alone.
void PlayAtStart(ui::Desktop& desktop, int index, bool fullScreen) {
    emu::Machine& machine = desktop.Machine();
    QTimer enterFullScreen;
    enterFullScreen.setInterval(10);
    QObject::connect(&enterFullScreen, &QTimer::timeout, [&enterFullScreen, &machine] {
        if (machine.FramesCompleted() == 0) return;
        enterFullScreen.stop();
        machine.FullScreenCommand();
    });
    if (fullScreen) enterFullScreen.start();
    machine.StartGame(static_cast<std::int16_t>(index));
    desktop.WriteRecording();
    desktop.RecordTo({});
}

// The recording --play names, for the first run; false with one stderr line
// when it cannot be read.
bool TakeRecording(const std::string& path, emu::Machine& machine) {
    auto read = platform::ReadWholeFile(path, 16 << 20);
    if (const auto* problem = std::get_if<std::string>(&read)) {
        std::fprintf(stderr, "velbor: cannot read the recording file %s: %s\n",
                     platform::Printable(path).c_str(), problem->c_str());
        return false;
    }
    machine.PlayNextRun(std::move(std::get<0>(read)));
    return true;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsSocket(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// A display Qt can open: a platform chosen through QT_QPA_PLATFORM, a Wayland
// socket, or an X display (a local one only when its socket is there).
bool DisplayAvailable() {
    if (!Environment("QT_QPA_PLATFORM").empty()) return true;
    const std::string wayland = Environment("WAYLAND_DISPLAY");
    if (!wayland.empty()) {
        const std::string runtime = Environment("XDG_RUNTIME_DIR");
        if (IsSocket(wayland.front() == '/' ? wayland : runtime + "/" + wayland)) return true;
    }
    const std::string x11 = Environment("DISPLAY");
    if (x11.empty()) return false;
    if (x11.front() != ':') return true;  // a remote display: Qt finds out
    const std::string number = x11.substr(1, x11.find('.') - 1);
    return IsSocket("/tmp/.X11-unix/X" + number);
}

}  // namespace

int RunDesktop(const CommandLine& commandLine, int& argc, char** argv) {
    std::optional<int> game;
    if (commandLine.game) {
        game = drivers::FindDriver(*commandLine.game);
        if (!game) {
            std::fprintf(stderr, "velbor: no game module named '%s'\n", commandLine.game->c_str());
            return 2;
        }
    }
    if (!DisplayAvailable()) {
        std::fputs(
            "velbor: cannot open a window: no X11 or Wayland display is running (see DISPLAY "
            "and WAYLAND_DISPLAY); use --headless to run without one\n",
            stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("velbor");
    QGuiApplication::setDesktopFileName("velbor");
    QApplication::setWindowIcon(QPixmap::fromImage(ui::ProgramIcon(32)));

    sdlplatform::SdlAudioOutput speaker;  // outlives the desktop that uses it
    ui::StartOptions options;
    options.romDirectory = commandLine.romDirectory;
    options.romPlaces = RomPlaces(commandLine);
    options.scaleToFit = commandLine.scale == CommandLine::ScaleAuto;
    options.scale = options.scaleToFit ? 0 : commandLine.scale;
    if (!commandLine.noSound) options.audio = &speaker;
    const auto desktop = ui::StartUp(std::move(options));
    emu::Machine& machine = desktop->Machine();
    ApplyStartingOptions(commandLine, machine);
    std::optional<sdlplatform::SdlGamepads> pads;
    if (!commandLine.noGamepad) pads.emplace();
    machine.InstallGamepads(pads ? &*pads : nullptr,
                            commandLine.eightWay ? emu::StickWays::Eight : emu::StickWays::Four);
    if (!commandLine.playFile.empty() && !TakeRecording(commandLine.playFile, machine)) return 1;
    desktop->RecordTo(commandLine.recordFile);
    if (game) {
        QTimer::singleShot(
            0, [&desktop = *desktop, index = *game, fullScreen = commandLine.fullScreen] {
                PlayAtStart(desktop, index, fullScreen);
            });
    }
    const int status = QApplication::exec();
    machine.InstallGamepads(nullptr, emu::StickWays::Four);
    return status;
}

}  // namespace app
