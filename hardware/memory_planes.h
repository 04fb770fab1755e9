// MachineMemory: the one byte block the CPU core sees, three 64 KiB planes
// (ROM images, RAM and latches, access types) and a spare last byte.
#ifndef VELBOR_HARDWARE_MEMORY_PLANES_H
#define VELBOR_HARDWARE_MEMORY_PLANES_H

#include <array>
#include <cstdint>

namespace pacmanhw {

constexpr std::int32_t MachineMemorySize = 0x30001;  // indexes 0 to 0x30000
constexpr std::int32_t RomPlaneBase = 0x00000;
constexpr std::int32_t RamPlaneBase = 0x10000;
constexpr std::int32_t AccessPlaneBase = 0x20000;

extern std::array<std::uint8_t, MachineMemorySize> MachineMemory;

inline std::uint8_t& RamByte(std::uint16_t address) {
    return MachineMemory[RamPlaneBase + address];
}
inline std::uint8_t& RomByte(std::uint16_t address) {
    return MachineMemory[RomPlaneBase + address];
}
inline std::uint8_t& AccessByte(std::uint16_t address) {
    return MachineMemory[AccessPlaneBase + address];
}

}  // namespace pacmanhw

#endif
