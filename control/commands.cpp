// The commands of the main window's menus and its close handler.
#include "control/commands.h"

#include <string>

#include "control/machine.h"
#include "drivers/catalogue.h"

namespace emu {

void Machine::StartGame(std::int16_t index) {
    // A start that arrives while the last run is still ending would nest a
    // second run inside the first one's event pump: refused.
    if (run_.Phase != RunPhase::Idle) return;
    platform::WindowSystem& windows = *services_.windows;
    windows.SetPlayItemsEnabled(false);
    windows.SetStopEmulationEnabled(true);
    if (index < 0 || index >= drivers::DriverCount) return;
    const drivers::GameDriver& driver = drivers::DriverAt(index);
    windows.SetCaption(std::string(driver.WindowCaption));
    RunGame(driver);
}

void Machine::StopEmulationCommand() {
    RequestStop();
    services_.windows->SetCaption(NoGameCaption);
}

void Machine::ResetGameCommand() {
    StopEmulationCommand();
}

void Machine::FullScreenCommand() {
    if (EmulationRunning()) {
        ToggleFullScreen();
        return;
    }
    services_.messages->Show("Emulation must be running to switch into full screen mode.", "Zepik",
                             platform::MessageIcon::Information);
}

void Machine::HelpContentsCommand() {
    services_.help->Open(platform::FileSystem::ProgramDirectory() + "/Zepik.hlp",
                         platform::HelpContents, 0);
}

void Machine::MainWindowClosing() {
    run_.StopRequested = true;
    // Only the frame loop has a hi-score of this run in RAM; the store itself
    // skips a run whose restore has not happened yet.
    if (run_.Phase == RunPhase::Running) StoreHiScores(*driver_);
}

std::optional<std::int16_t> Machine::TakeStartRequest() {
    const auto request = startRequest_;
    startRequest_.reset();
    return request;
}

}  // namespace emu
