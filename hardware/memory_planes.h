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

using MachineMemoryBlock = std::array<std::uint8_t, MachineMemorySize>;

// CPU addresses of the video hardware in the RamPlane.
constexpr std::uint16_t VideoRam = 0x4000;           // tile code per video-RAM offset
constexpr std::uint16_t ColourRam = 0x4400;          // palette byte per video-RAM offset
constexpr std::uint16_t SpriteAttributes = 0x4FF0;   // code and mirror bits, palette; 2 per slot
constexpr std::uint16_t SpriteCoordinates = 0x5060;  // horizontal, vertical byte; 2 per slot
// RomPlane offsets of the graphics ROM images.
constexpr std::uint16_t TileRom = 0x4000;
constexpr std::uint16_t SpriteRom = 0x5000;

}  // namespace pacmanhw

#endif
