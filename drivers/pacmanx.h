// Pacman (Set II): the Namco program ROMs with the second graphics set.
#ifndef VELBOR_DRIVERS_PACMANX_H
#define VELBOR_DRIVERS_PACMANX_H

#include "drivers/pacman.h"
#include "velbor_version.h"

namespace drivers::pacmanx {

inline constexpr auto Roms = pacman::RomList({
    "pacmanx\\pacman.rom",   // combined file
    "pacmanx\\namcopac.6e",  // program code 0x0000
    "pacmanx\\namcopac.6f",  // program code 0x1000
    "pacmanx\\namcopac.6h",  // program code 0x2000
    "pacmanx\\namcopac.6j",  // program code 0x3000
    "pacmanx\\pacman.5e2",   // tile graphics
    "pacmanx\\pacman.5f2",   // sprite graphics
});

inline constexpr GameDriver Driver = pacman::SharingVariant(
    {"pacmanx", 1, "Pacman (Set II)", VELBOR_CAPTION("Pacman (Set II)")}, Roms, "PacmanXHiScore");

// The tables stay inside the planes they fill.
static_assert(TablesFitTheirPlanes(Driver), "a ROM entry or memory region lies outside its plane");

}  // namespace drivers::pacmanx

#endif
