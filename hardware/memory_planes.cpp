// MachineMemory: the ROM, RAM and access-type planes the CPU core addresses,
// owned here and zeroed by the run loop at every game start.
#include "hardware/memory_planes.h"

namespace pacmanhw {

std::array<std::uint8_t, MachineMemorySize> MachineMemory{};

}  // namespace pacmanhw
