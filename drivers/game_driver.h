// The GameDriver record: one constant description per game (ROM list, memory
// map, palettes, hi-score parameters, screen size). All drivers run the same
// machine and differ only in these values.
#ifndef VELBOR_DRIVERS_GAME_DRIVER_H
#define VELBOR_DRIVERS_GAME_DRIVER_H

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace drivers {

struct RomFileEntry {
    std::string_view Path;  // folder and file separated by a backslash
    std::int32_t LoadOffset;
    std::int32_t Length;
};

struct MemoryRegion {
    std::int32_t Start;
    std::int32_t Length;  // marks Start through Start + Length inclusive
    std::uint8_t AccessType;
};

struct HiScoreRange {
    std::int32_t Start;
    std::int32_t Length;
};

// 32 palettes of 4 colours, 0x00BBGGRR.
using PaletteTable = std::array<std::array<std::uint32_t, 4>, 32>;

struct GameDriver {
    std::string_view ModuleName;
    int MenuIndex;
    std::string_view MenuCaption;
    std::string_view WindowCaption;
    std::span<const RomFileEntry> RomList;    // entry 0: the combined file
    std::span<const MemoryRegion> MemoryMap;  // entry 0 exists and stays empty
    const PaletteTable* Palette;
    std::span<const HiScoreRange> HiScoreRanges;
    std::string_view HiScoreSection;
    std::int32_t RestoreFrame;
    std::int32_t ScreenWidth;
    std::int32_t ScreenHeight;
};

}  // namespace drivers

#endif
