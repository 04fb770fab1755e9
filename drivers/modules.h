// The nine driver modules, the eight games and the board test, one record
// each, defined in its own header as a constant the catalogue lists by menu
// index. A constant in a header is one object for the whole program and no
// variable of any library.
#ifndef VELBOR_DRIVERS_MODULES_H
#define VELBOR_DRIVERS_MODULES_H

#include "drivers/boardtest.h"
#include "drivers/hangly.h"
#include "drivers/hanglyx.h"
#include "drivers/mspacman.h"
#include "drivers/pacman.h"
#include "drivers/pacmanm.h"
#include "drivers/pacmanx.h"
#include "drivers/pacplusx.h"
#include "drivers/puckmanx.h"

#endif
