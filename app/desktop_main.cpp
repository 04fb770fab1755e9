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
#include "control/gamepad_input.h"
#include "drivers/catalogue.h"
#include "platform/sdl/audio_output_sdl.h"
#include "platform/sdl/gamepad.h"
#include "ui/artwork.h"
#include "ui/startup.h"

namespace app {

namespace {
void ApplyStartingOptions(const CommandLine& commandLine) {
    emu::EmulatorSettings& settings = emu::Settings();
    settings.Throttle = commandLine.throttle && emu::PacingAvailable() ? 1 : 0;
    settings.SkipFrame = commandLine.skipFrame ? 1 : 0;
    settings.ScanLines = commandLine.scanLines ? 1 : 0;
}

// Starts the game as its Play item would; with fullScreen, the display switches
// once the first frame has run.
void PlayAtStart(int index, bool fullScreen) {
    QTimer enterFullScreen;
    enterFullScreen.setInterval(10);
    QObject::connect(&enterFullScreen, &QTimer::timeout, [&enterFullScreen] {
        if (emu::FramesCompleted() == 0) return;
        enterFullScreen.stop();
        emu::FullScreenCommand();
    });
    if (fullScreen) enterFullScreen.start();
    emu::StartGame(static_cast<std::int16_t>(index));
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
    ApplyStartingOptions(commandLine);
    std::optional<sdlplatform::SdlGamepads> pads;
    if (!commandLine.noGamepad) pads.emplace();
    emu::InstallGamepads(pads ? &*pads : nullptr,
                         commandLine.eightWay ? emu::StickWays::Eight : emu::StickWays::Four);
    if (game) {
        QTimer::singleShot(0, [index = *game, fullScreen = commandLine.fullScreen] {
            PlayAtStart(index, fullScreen);
        });
    }
    const int status = QApplication::exec();
    emu::InstallGamepads(nullptr, emu::StickWays::Four);
    return status;
}

}  // namespace app
