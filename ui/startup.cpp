#include "ui/startup.h"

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
      services_{&windows_,  &settings_, &files_,      CounterOf(options),
                &messages_, &help_,     options.audio} {
    machine_.InstallPlatform(services_);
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

void Desktop::CloseProgram() {
    WriteRecording();
    settings_.Flush();
    endProgram_();
}

std::unique_ptr<Desktop> StartUp(StartOptions options) {
    auto desktop = std::make_unique<Desktop>(std::move(options));
    desktop->MainWindow().show();
    return desktop;
}

}  // namespace ui
