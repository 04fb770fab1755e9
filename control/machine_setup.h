// SetupMachine: the per-run part of the machine that does not come from ROM —
// black frame buffers, the AccessPlane from the driver's memory map, the
// display layout, and the maps between video-RAM offsets and screen cells.
#ifndef VELBOR_CONTROL_MACHINE_SETUP_H
#define VELBOR_CONTROL_MACHINE_SETUP_H

#include "drivers/game_driver.h"

namespace emu {

void SetupMachine(const drivers::GameDriver& driver);

}  // namespace emu

#endif
