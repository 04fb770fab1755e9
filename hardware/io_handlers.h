// The board's address decoder as the CPU sees it: input ports and DIP switches
// on reads; RAM, dirty tiles and the interrupt latches on writes. Board's
// ReadHandler and WriteHandler are defined in io_handlers.cpp.
#ifndef VELBOR_HARDWARE_IO_HANDLERS_H
#define VELBOR_HARDWARE_IO_HANDLERS_H

#include "hardware/board.h"

#endif
