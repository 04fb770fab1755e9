// The commands of the main window's menus and its close handler.
#ifndef VELBOR_CONTROL_COMMANDS_H
#define VELBOR_CONTROL_COMMANDS_H

#include <cstdint>

#include "velbor_version.h"

namespace emu {

// The main window's caption while no game runs.
constexpr const char* NoGameCaption = VELBOR_CAPTION("No Game Loaded");

void StartGame(std::int16_t index);  // Play item index 0..7; returns when the run has ended
void StopEmulationCommand();
void ResetGameCommand();
void FullScreenCommand();
void HelpContentsCommand();
// The main window is being closed: stops the run and stores its hi-score when
// the restore has happened. The caller then ends the program at once.
void MainWindowClosing();

}  // namespace emu

#endif
