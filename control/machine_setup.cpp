// SetupMachine: the per-run part of the machine that does not come from ROM:
// the AccessPlane from the driver's memory map and the display layout.
#include "control/machine.h"

namespace emu {

void Machine::SetupMachine(const drivers::GameDriver& driver) {
    for (const drivers::MemoryRegion& region : driver.MemoryMap.subspan(1))
        FillMemory(pacmanhw::AccessPlaneBase + region.Start, region.Length, region.AccessType);
    // Cleared before the layout's event pump, so a stop handled there stands.
    run_.StopRequested = false;
    LayoutDisplay();
}

}  // namespace emu
