// The commands of the main window's menus and its close handler.
#include "control/commands.h"

#include <string>

#include "control/display_modes.h"
#include "control/hiscore_store.h"
#include "control/keyboard.h"
#include "control/run_loop.h"
#include "control/services.h"
#include "drivers/catalogue.h"
#include "drivers/describe_driver.h"

namespace emu {

void StartGame(std::int16_t index) {
    // A start that arrives while the last run is still ending would nest a
    // second run inside the first one's event pump: refused.
    if (State().Phase != RunPhase::Idle) return;
    platform::WindowSystem& windows = *Services().windows;
    windows.SetPlayItemsEnabled(false);
    windows.SetStopEmulationEnabled(true);
    if (index < 0 || index >= drivers::DriverCount) return;
    const drivers::GameDriver& driver = drivers::DriverAt(index);
    windows.SetCaption(std::string(driver.WindowCaption));
    RunGame(driver);
}

void StopEmulationCommand() {
    HandleKeyDown(EscKey, 0);
    Services().windows->SetCaption(NoGameCaption);
}

void ResetGameCommand() {
    StopEmulationCommand();
}

void FullScreenCommand() {
    if (EmulationRunning()) {
        ToggleFullScreen();
        return;
    }
    Services().messages->Show("Emulation must be running to switch into full screen mode.", "Zepik",
                              platform::MessageIcon::Information);
}

void HelpContentsCommand() {
    Services().help->Open(platform::FileSystem::ProgramDirectory() + "/Zepik.hlp",
                          platform::HelpContents, 0);
}

void MainWindowClosing() {
    RunState& run = State();
    run.StopRequested = true;
    // Only the frame loop has a hi-score of this run in RAM; the store itself
    // skips a run whose restore has not happened yet.
    if (run.Phase == RunPhase::Running) StoreHiScores(drivers::CurrentDriver());
}

}  // namespace emu
