// Pac Plus (Set II): program and graphics ROMs of its own.
#ifndef VELBOR_DRIVERS_PACPLUSX_H
#define VELBOR_DRIVERS_PACPLUSX_H

#include "drivers/pacman.h"
#include "velbor_version.h"

namespace drivers::pacplusx {

inline constexpr auto Roms = pacman::RomList({
    "pacplusx\\pacman.rom",    // combined file
    "pacplusx\\pacplusx.6e",   // program code 0x0000
    "pacplusx\\pacplusx.6f",   // program code 0x1000
    "pacplusx\\pacplusx.6h",   // program code 0x2000
    "pacplusx\\pacplusx.6j",   // program code 0x3000
    "pacplusx\\pacplusx.5e2",  // tile graphics
    "pacplusx\\pacplusx.5f2",  // sprite graphics
});

inline constexpr GameDriver Driver = pacman::SharingVariant(
    {"pacplusx", 3, "Pacman Plus (Set II)", VELBOR_CAPTION("Pac Plus (Set II)")}, Roms,
    "PacPlusXHiScore");

// The tables stay inside the planes they fill.
static_assert(TablesFitTheirPlanes(Driver), "a ROM entry or memory region lies outside its plane");

}  // namespace drivers::pacplusx

#endif
