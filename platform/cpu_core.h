// The CPU core service: the two entry points of the Z80 library.
#ifndef VELBOR_PLATFORM_CPU_CORE_H
#define VELBOR_PLATFORM_CPU_CORE_H

#include "z80/z80.h"

#endif
