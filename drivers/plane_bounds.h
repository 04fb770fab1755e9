// Compile-time bounds of a driver's tables: every ROM entry loads inside the
// RomPlane and every memory region, end included, lies inside the AccessPlane,
// so loading a ROM set and applying a memory map stay inside MachineMemory.
#ifndef VELBOR_DRIVERS_PLANE_BOUNDS_H
#define VELBOR_DRIVERS_PLANE_BOUNDS_H

#include <cstdint>

#include "drivers/game_driver.h"

namespace drivers {

constexpr std::int32_t PlaneSize = 0x10000;

// Bytes LoadOffset through LoadOffset + Length - 1.
constexpr bool InRomPlane(const RomFileEntry& entry) {
    return entry.LoadOffset >= 0 && entry.Length >= 0 && entry.Length <= PlaneSize &&
           entry.LoadOffset <= PlaneSize - entry.Length;
}

// Addresses Start through Start + Length inclusive.
constexpr bool InAccessPlane(const MemoryRegion& region) {
    return region.Start >= 0 && region.Length >= 0 && region.Length < PlaneSize &&
           region.Start < PlaneSize - region.Length;
}

constexpr bool TablesFitTheirPlanes(const GameDriver& driver) {
    for (const RomFileEntry& entry : driver.RomList)
        if (!InRomPlane(entry)) return false;
    for (const MemoryRegion& region : driver.MemoryMap)
        if (!InAccessPlane(region)) return false;
    return true;
}

}  // namespace drivers

#endif
