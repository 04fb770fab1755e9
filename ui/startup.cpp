#include "ui/startup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>
#include <cstdlib>

#include "control/display_layout.h"
#include "ui/artwork.h"

#include "platform/performance_counter.h"
#include "platform/whole_file.h"

namespace ui {

namespace {
qtplatform::WindowSet WindowsOf(Zepik01& mainWindow, Zepik04& fullScreenWindow) {
    return {&mainWindow,
            &mainWindow.Picture(),
            &fullScreenWindow,
            &fullScreenWindow.Picture(),
            mainWindow.PlayItems(),
            &mainWindow.StopEmulationItem()};
}

// The largest whole factor for which the main window fits the screen's
// available area.
int ScaleToFit(Zepik01& mainWindow) {
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    const int menu = mainWindow.menuBar()->sizeHint().height();
    const emu::Fit fit = emu::FitInto(area.width(), area.height() - menu, TitleWidth, TitleHeight);
    return std::min(fit.scale, emu::MaxViewScale);
}

platform::PerformanceCounter* CounterOf(const StartOptions& options) {
    return options.counter != nullptr ? options.counter : &platform::SteadyClockCounter();
}

[[noreturn]] void EndAtOnce() {
    std::_Exit(EXIT_SUCCESS);
}
}  // namespace

Desktop::Desktop(StartOptions options)
    : endProgram_(options.endProgram ? std::move(options.endProgram) : EndAtOnce),
      machine_(emu::Platform{.counter = CounterOf(options)}),
      settings_(std::move(options.settingsFolder)),
      files_(options.romPlaces.empty() ? platform::FileSystem(std::move(options.romDirectory))
                                       : platform::FileSystem(std::move(options.romPlaces))),
      mainWindow_({&machine_, &messages_, &help_, [this] { CloseProgram(); }}),
      windows_(WindowsOf(mainWindow_, fullScreenWindow_)),
      ownScreenSaver_(options.screenSaver ? nullptr
                                          : std::make_unique<qtplatform::DBusScreenSaver>()),
      services_{&windows_,     &settings_,
                &files_,       CounterOf(options),
                &messages_,    &help_,
                options.audio, options.screenSaver ? options.screenSaver : ownScreenSaver_.get()} {
    machine_.InstallPlatform(services_);
    // A game's run polls the pads each frame; between runs this timer does,
    // so that Start on a pad can start a game from the title picture.
    idlePads_.setInterval(16);
    QObject::connect(&idlePads_, &QTimer::timeout, [this] { PollPadsWhileIdle(); });
    idlePads_.start();
    const int scale = options.scaleToFit ? ScaleToFit(mainWindow_) : options.scale;
    machine_.SetViewScale(scale);
    mainWindow_.SetViewScale(scale);
    machine_.EnableRewind(true);
}

void Desktop::RecordTo(std::string path) {
    recordPath_ = std::move(path);
    machine_.RecordRuns(!recordPath_.empty());
}

bool Desktop::WriteRecording() {
    if (recordPath_.empty() || !machine_.Recording()) return true;
    const std::string problem = platform::WriteWholeFile(recordPath_, machine_.FinishRecording());
    if (problem.empty()) return true;
    messages_.Show("The recording could not be written.", "Zepik", platform::MessageIcon::Error,
                   recordPath_ + ": " + problem);
    return false;
}

Desktop::~Desktop() = default;

void Desktop::PollPadsWhileIdle() {
    // Not while a run polls them itself, nor under a dialog or an open menu,
    // whose own event loop a game would otherwise run inside.
    if (machine_.State().Phase != emu::RunPhase::Idle || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return;
    machine_.PollGamepads();
    // The game Start asked for starts once the timer's event has been handled.
    if (const auto game = machine_.TakeStartRequest())
        QTimer::singleShot(0, &mainWindow_, [this, index = *game] { machine_.StartGame(index); });
}

void Desktop::CloseProgram() {
    WriteRecording();
    settings_.Flush();
    // The program may end at once: the screen saver's hold is given back
    // first, waiting for the desktop's answer.
    if (ownScreenSaver_) {
        services_.screenSaver = nullptr;
        machine_.InstallPlatform(services_);
        ownScreenSaver_.reset();
    }
    endProgram_();
}

std::unique_ptr<Desktop> StartUp(StartOptions options) {
    auto desktop = std::make_unique<Desktop>(std::move(options));
    desktop->MainWindow().show();
    return desktop;
}

}  // namespace ui
