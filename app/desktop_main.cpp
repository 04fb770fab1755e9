// The desktop program: the Qt application, StartUp, the command line's
// starting options and game, then the event loop until the main window closes.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "app/front_ends.h"
#include "drivers/catalogue.h"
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

    const int scale = commandLine.scale == CommandLine::ScaleAuto ? 0 : commandLine.scale;
    const auto desktop = ui::StartUp(
        {commandLine.romDirectory, {}, {}, scale, commandLine.scale == CommandLine::ScaleAuto});
    ApplyStartingOptions(commandLine);
    if (game) {
        QTimer::singleShot(0, [index = *game, fullScreen = commandLine.fullScreen] {
            PlayAtStart(index, fullScreen);
        });
    }
    return QApplication::exec();
}

}  // namespace app
