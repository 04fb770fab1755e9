// Hangly Man (Set II): its own program ROMs, the second graphics set from the folder pacman.
#ifndef VELBOR_DRIVERS_HANGLYX_H
#define VELBOR_DRIVERS_HANGLYX_H

#include "drivers/pacman.h"
#include "velbor_version.h"

namespace drivers::hanglyx {

inline constexpr auto Roms = pacman::RomList({
    "hanglyx\\pacman.rom",  // combined file
    "hanglyx\\hangly.6e",   // program code 0x0000
    "hanglyx\\hangly.6f",   // program code 0x1000
    "hanglyx\\hangly.6h",   // program code 0x2000
    "hanglyx\\hangly.6j",   // program code 0x3000
    "pacman\\pacman.5e2",   // tile graphics
    "pacman\\pacman.5f2",   // sprite graphics
});

inline constexpr GameDriver Driver = pacman::SharingVariant(
    {"hanglyx", 7, "Hangly Man (Set II)", VELBOR_CAPTION("Hangly Man (Set II)")}, Roms,
    "HanglyXHiScore");

// The tables stay inside the planes they fill.
static_assert(TablesFitTheirPlanes(Driver), "a ROM entry or memory region lies outside its plane");

}  // namespace drivers::hanglyx

#endif
