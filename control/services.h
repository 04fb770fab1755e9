// The platform services installed for the emu module, and the emulator
// settings, for the module's own files.
#ifndef VELBOR_CONTROL_SERVICES_H
#define VELBOR_CONTROL_SERVICES_H

#include "control/emu.h"

namespace emu {

const Platform& Services();

}  // namespace emu

#endif
