// The emu module as the front ends see it: the machine (a board and its run,
// stepped a frame at a time), the commands of the main window's menus, the
// key handlers, the display modes and the platform services it runs on.
// Everything here is Qt-free; the desktop program, the headless front end,
// the tests and the benchmarks drive the same Machine.
#ifndef VELBOR_CONTROL_EMU_H
#define VELBOR_CONTROL_EMU_H

#include "control/commands.h"
#include "control/machine.h"

#endif
