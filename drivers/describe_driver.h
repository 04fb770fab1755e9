// Installs a driver's description for a run: fresh tile tables and the
// driver's ROM list, memory map, palettes, hi-score ranges and screen size.
#ifndef VELBOR_DRIVERS_DESCRIBE_DRIVER_H
#define VELBOR_DRIVERS_DESCRIBE_DRIVER_H

#include "drivers/game_driver.h"

namespace drivers {

void DescribeDriver(const GameDriver& driver);

// The driver of the current (or last) run.
const GameDriver& CurrentDriver();

}  // namespace drivers

#endif
