// The desktop program: the Qt application, StartUp, the command line's
// starting options and game, then the event loop until the main window closes.
//
// VELBOR_SMOKE_SCREENSHOT=FILE.png (with VELBOR_SMOKE_SECONDS, default 3) is a
// test aid: after that many seconds the picture on view (the full-screen window
// when it is shown, otherwise the main window's client area) is saved to
// FILE.png and the main window is closed, as the user would close it.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <utility>

#include "app/front_ends.h"
#include "drivers/catalogue.h"
#include "platform/sdl/audio_output_sdl.h"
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

void ArmSmokeScreenshot(ui::Desktop& desktop) {
    const QString file = qEnvironmentVariable("VELBOR_SMOKE_SCREENSHOT");
    if (file.isEmpty()) return;
    bool valid = false;
    int seconds = qEnvironmentVariableIntValue("VELBOR_SMOKE_SECONDS", &valid);
    if (!valid) seconds = 3;
    QTimer::singleShot(seconds * 1000, &desktop.MainWindow(), [&desktop, file] {
        QWidget& full = desktop.FullScreenWindow();
        QWidget& shown = full.isVisible() ? full : *desktop.MainWindow().centralWidget();
        shown.grab().save(file);
        desktop.MainWindow().close();
    });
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
    QApplication application(argc, argv);
    QApplication::setApplicationName("velbor");
    QGuiApplication::setDesktopFileName("velbor");
    QApplication::setWindowIcon(QPixmap::fromImage(ui::ProgramIcon(32)));

    sdlplatform::SdlAudioOutput speaker;  // outlives the desktop that uses it
    ui::StartOptions options{commandLine.romDirectory, {}, {}};
    if (!commandLine.noSound) options.audio = &speaker;
    const auto desktop = ui::StartUp(std::move(options));
    ApplyStartingOptions(commandLine);
    ArmSmokeScreenshot(*desktop);
    if (game) {
        QTimer::singleShot(0, [index = *game, fullScreen = commandLine.fullScreen] {
            PlayAtStart(index, fullScreen);
        });
    }
    return QApplication::exec();
}

}  // namespace app
