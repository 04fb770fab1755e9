// The commands of the main window's menus and its close handler (Machine's
// StartGame, StopEmulationCommand, ..., defined in commands.cpp).
#ifndef VELBOR_CONTROL_COMMANDS_H
#define VELBOR_CONTROL_COMMANDS_H

#include "velbor_version.h"

namespace emu {

// The main window's caption while no game runs.
constexpr const char* NoGameCaption = VELBOR_CAPTION("No Game Loaded");

}  // namespace emu

#endif
