#include "ui/startup.h"

#include <cstdlib>

#include "platform/performance_counter.h"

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

[[noreturn]] void EndAtOnce() {
    std::_Exit(EXIT_SUCCESS);
}
}  // namespace

Desktop::Desktop(StartOptions options)
    : endProgram_(options.endProgram ? std::move(options.endProgram) : EndAtOnce),
      settings_(std::move(options.settingsFolder)),
      files_(std::move(options.romDirectory)),
      mainWindow_({&messages_, &help_, [this] { CloseProgram(); }}),
      windows_(WindowsOf(mainWindow_, fullScreenWindow_)),
      services_{&windows_,  &settings_, &files_,      &platform::SteadyClockCounter(),
                &messages_, &help_,     options.audio} {
    emu::InstallPlatform(services_);
}

Desktop::~Desktop() {
    emu::InstallPlatform({});
}

void Desktop::CloseProgram() {
    settings_.Flush();
    endProgram_();
}

std::unique_ptr<Desktop> StartUp(StartOptions options) {
    auto desktop = std::make_unique<Desktop>(std::move(options));
    emu::InitFramePacing();
    desktop->MainWindow().show();
    return desktop;
}

}  // namespace ui
