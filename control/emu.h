// The emu module as the windows see it: the platform services it runs on, the
// commands of the main window's menus, the key handlers, the display modes,
// the state the user interface reads and the reset to program start. Each part
// has its own header; this one gathers them for the front ends. Everything
// here is Qt-free; the desktop program and the headless front end call the
// same functions.
#ifndef VELBOR_CONTROL_EMU_H
#define VELBOR_CONTROL_EMU_H

#include "control/commands.h"
#include "control/display_modes.h"
#include "control/frame_pacing.h"
#include "control/hiscore_store.h"
#include "control/keyboard.h"
#include "control/program_state.h"
#include "control/run_loop.h"
#include "control/services.h"

#endif
