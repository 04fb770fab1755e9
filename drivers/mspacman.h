// Ms. Pacman: the Pacman board with two more program ROMs at 0x8000-0x9FFF,
// a four-byte hi-score and a hi-score section of its own.
#ifndef VELBOR_DRIVERS_MSPACMAN_H
#define VELBOR_DRIVERS_MSPACMAN_H

#include <algorithm>

#include "drivers/pacman.h"
#include "velbor_version.h"

namespace drivers::mspacman {

inline constexpr std::array<RomFileEntry, 9> Roms{{
    {"mspacman\\mspacman.rom", 0x0000, 0xA000},  // combined file: RomPlane 0x0000-0x9FFF
    {"mspacman\\boot1", 0x0000, 0x1000},         // program code, CPU 0x0000-0x0FFF
    {"mspacman\\boot2", 0x1000, 0x1000},         // program code, CPU 0x1000-0x1FFF
    {"mspacman\\boot3", 0x2000, 0x1000},         // program code, CPU 0x2000-0x2FFF
    {"mspacman\\boot4", 0x3000, 0x1000},         // program code, CPU 0x3000-0x3FFF
    {"mspacman\\boot5", 0x8000, 0x1000},         // program code, CPU 0x8000-0x8FFF
    {"mspacman\\boot6", 0x9000, 0x1000},         // program code, CPU 0x9000-0x9FFF
    {"mspacman\\5e", 0x4000, 0x1000},            // tile graphics
    {"mspacman\\5f", 0x5000, 0x1000},            // sprite graphics
}};

// The Pacman map with the upper program ROMs added (0x8000-0xA000 inclusive).
inline constexpr MemoryRegion UpperRom{0x8000, 0x2000, AccessRom};
inline constexpr auto Map = [] {
    std::array<MemoryRegion, pacman::MemoryMap.size() + 1> map{};
    std::copy(pacman::MemoryMap.begin(), pacman::MemoryMap.end(), map.begin());
    map.back() = UpperRom;
    return map;
}();

inline constexpr std::array<HiScoreRange, 1> HiScoreRanges{{{0x4E88, 4}}};

inline constexpr GameDriver Driver{
    .ModuleName = "mspacman",
    .MenuIndex = 5,
    .MenuCaption = "Ms Pacman",
    .WindowCaption = VELBOR_CAPTION("Ms. Pacman"),
    .RomList = Roms,
    .MemoryMap = Map,
    .Palette = &pacman::Palette,
    .HiScoreRanges = HiScoreRanges,
    .HiScoreSection = "MsPacmanHiScore",
    .RestoreFrame = 304,
    .ScreenWidth = 224,
    .ScreenHeight = 288,
};

// The tables stay inside the planes they fill.
static_assert(TablesFitTheirPlanes(Driver), "a ROM entry or memory region lies outside its plane");

}  // namespace drivers::mspacman

#endif
