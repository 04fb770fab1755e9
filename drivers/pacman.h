// The Pacman driver's board description, which every variant shares: the
// memory map, the palettes, the hi-score place and the ROM layout. A variant
// differs only in its file names and captions.
#ifndef VELBOR_DRIVERS_PACMAN_H
#define VELBOR_DRIVERS_PACMAN_H

#include <array>
#include <string_view>

#include "drivers/game_driver.h"
#include "drivers/plane_bounds.h"
#include "velbor_version.h"
#include "z80/z80.h"

namespace drivers::pacman {

// Each region marks Start through Start + Length inclusive; later rows win.
inline constexpr std::array<MemoryRegion, 9> MemoryMap{{
    {0x0000, 0x0000, AccessPlain},    // entry 0 stays empty
    {0x0000, 0x4000, AccessRom},      // program ROM 0x0000-0x3FFF
    {0x4000, 0x1000, AccessHandled},  // video, colour and work RAM
    {0x4FF0, 0x0010, AccessHandled},  // sprite attributes
    {0x5000, 0x0040, AccessHandled},  // input port 0, latches (and port 1 at 0x5040)
    {0x5050, 0x0010, AccessHandled},  // input port 1
    {0x5060, 0x0010, AccessHandled},  // sprite coordinates
    {0x5080, 0x003F, AccessHandled},  // DIP switches
    {0xC000, 0x0800, AccessHandled},  // mirror of video and colour RAM
}};

// 32 palettes of 4 colours, 0x00BBGGRR.
inline constexpr PaletteTable Palette{{
    /*  0 */ {0x000000, 0x000000, 0x000000, 0x000000},
    /*  1 */ {0x000000, 0xFF0000, 0xFFFFFF, 0x0000FF},
    /*  2 */ {0x000000, 0x000000, 0x000000, 0x000000},
    /*  3 */ {0x000000, 0xFF0000, 0xFFFFFF, 0xC0C0FF},
    /*  4 */ {0x000000, 0x000000, 0x000000, 0x000000},
    /*  5 */ {0x000000, 0xFF0000, 0xFFFFFF, 0xFFFF00},
    /*  6 */ {0x000000, 0x000000, 0x000000, 0x000000},
    /*  7 */ {0x000000, 0xFF0000, 0xFFFFFF, 0x0080FF},
    /*  8 */ {0x000000, 0x000000, 0x000000, 0x000000},
    /*  9 */ {0x000000, 0x0000FF, 0xFF0000, 0x00FFFF},
    /* 10 */ {0x000000, 0x000000, 0x000000, 0x000000},
    /* 11 */ {0x000000, 0x000000, 0x000000, 0x000000},
    /* 12 */ {0x000000, 0x000000, 0x000000, 0x000000},
    /* 13 */ {0x000000, 0x000000, 0x000000, 0x000000},
    /* 14 */ {0x000000, 0x000000, 0xFFFFFF, 0x80C0FF},
    /* 15 */ {0x000000, 0xFFFFFF, 0x00FF00, 0xFFFFFF},
    /* 16 */ {0x000000, 0x000000, 0x80C0FF, 0xFF0000},
    /* 17 */ {0x000000, 0xFF0000, 0x00FF00, 0x80C0FF},
    /* 18 */ {0x000000, 0xFFFFFF, 0x00FF00, 0x0000FF},
    /* 19 */ {0x000000, 0x000000, 0x000000, 0x000000},
    /* 20 */ {0x000000, 0x404080, 0x0000FF, 0xFFFFFF},
    /* 21 */ {0x000000, 0x00FF00, 0x80C0FF, 0x404080},
    /* 22 */ {0x000000, 0xFFFF00, 0x00FFFF, 0xFFFFFF},
    /* 23 */ {0x000000, 0x00FF00, 0xC0C000, 0xFFFFFF},
    /* 24 */ {0x000000, 0xC0C0FF, 0xFFFF00, 0x00FFFF},
    /* 25 */ {0x000000, 0xFF0000, 0xFFFFFF, 0x000000},
    /* 26 */ {0x000000, 0x000000, 0x80C0FF, 0xFF0000},
    /* 27 */ {0x000000, 0x000000, 0x80C0FF, 0xFF0000},
    /* 28 */ {0x000000, 0x000000, 0x000000, 0x000000},
    /* 29 */ {0x000000, 0x80C0FF, 0xFFFFFF, 0x0000FF},
    /* 30 */ {0x000000, 0xFF0000, 0xFFFFFF, 0x80C0FF},
    /* 31 */ {0x000000, 0x000000, 0x80C0FF, 0xFFFFFF},
}};

// The three BCD bytes of the hi-score, least significant first.
inline constexpr std::array<HiScoreRange, 1> HiScoreRanges{{{0x4E88, 3}}};
inline constexpr std::string_view HiScoreSection = "PacmanHiScore";
inline constexpr std::int32_t RestoreFrame = 528;

// Where the seven files of a Pacman-layout ROM set load.
struct RomSlot {
    std::int32_t LoadOffset;
    std::int32_t Length;
};
inline constexpr std::array<RomSlot, 7> RomLayout{{
    {0x0000, 0x6000},  // combined file: entries 1-6 back to back
    {0x0000, 0x1000},  // program code, CPU 0x0000-0x0FFF
    {0x1000, 0x1000},  // program code, CPU 0x1000-0x1FFF
    {0x2000, 0x1000},  // program code, CPU 0x2000-0x2FFF
    {0x3000, 0x1000},  // program code, CPU 0x3000-0x3FFF
    {0x4000, 0x1000},  // tile graphics
    {0x5000, 0x1000},  // sprite graphics
}};

// A ROM list in the Pacman layout from its seven paths, in RomLayout's order.
constexpr std::array<RomFileEntry, 7> RomList(const std::array<std::string_view, 7>& paths) {
    std::array<RomFileEntry, 7> list{};
    for (std::size_t k = 0; k < list.size(); ++k) {
        list[k] = {paths[k], RomLayout[k].LoadOffset, RomLayout[k].Length};
    }
    return list;
}

struct Captions {
    std::string_view ModuleName;
    int MenuIndex;
    std::string_view MenuCaption;
    std::string_view WindowCaption;
};

// A driver of the Pacman family: its own names and files on the Pacman board,
// its hi-score kept in a section of its own (Pacman's by default); another
// section it restores from until its own holds a score.
constexpr GameDriver Variant(const Captions& names, std::span<const RomFileEntry> roms,
                             std::string_view section = HiScoreSection,
                             std::string_view sharedSection = {}) {
    return {
        names.ModuleName, names.MenuIndex, names.MenuCaption, names.WindowCaption, roms, MemoryMap,
        &Palette,         HiScoreRanges,   section,           RestoreFrame,        224,  288,
        sharedSection};
}

// The section of a variant that shared Pacman's before it had one of its own.
constexpr GameDriver SharingVariant(const Captions& names, std::span<const RomFileEntry> roms,
                                    std::string_view section) {
    return Variant(names, roms, section, HiScoreSection);
}

// The Pacman set itself: its combined file lies beside the folder pacman.
inline constexpr auto Roms = pacman::RomList({
    "pacman.rom",         // combined file
    "pacman\\pacman.6e",  // program code 0x0000
    "pacman\\pacman.6f",  // program code 0x1000
    "pacman\\pacman.6h",  // program code 0x2000
    "pacman\\pacman.6j",  // program code 0x3000
    "pacman\\pacman.5e",  // tile graphics
    "pacman\\pacman.5f",  // sprite graphics
});

inline constexpr GameDriver Driver =
    pacman::Variant({"pacman", 0, "Pacman", VELBOR_CAPTION("Pacman")}, Roms);

// The tables stay inside the planes they fill.
static_assert(TablesFitTheirPlanes(Driver), "a ROM entry or memory region lies outside its plane");

}  // namespace drivers::pacman

#endif
