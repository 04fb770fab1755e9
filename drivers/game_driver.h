// The GameDriver record: one constant description per game (ROM list, memory
// map, palettes, hi-score parameters, screen size). All drivers run the same
// machine and differ only in these values.
#ifndef VELBOR_DRIVERS_GAME_DRIVER_H
#define VELBOR_DRIVERS_GAME_DRIVER_H

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "hardware/palette_table.h"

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

// Each driver fills the board's colour table with its own values.
using PaletteTable = pacmanhw::PaletteTable;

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
    // Restored from while HiScoreSection holds none of the hi-score yet, so
    // that a score kept where all the Pacman-family games once shared one
    // section is not lost; empty for none.
    std::string_view SharedHiScoreSection = {};
};

}  // namespace drivers

#endif
