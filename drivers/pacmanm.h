// Pacman (Midway License): its own program ROMs, the graphics from the folder pacman.
#ifndef VELBOR_DRIVERS_PACMANM_H
#define VELBOR_DRIVERS_PACMANM_H

#include "drivers/pacman.h"
#include "velbor_version.h"

namespace drivers::pacmanm {

inline constexpr auto Roms = pacman::RomList({
    "pacmanm\\pacman.rom",  // combined file
    "pacmanm\\pacman.6e",   // program code 0x0000
    "pacmanm\\pacman.6f",   // program code 0x1000
    "pacmanm\\pacman.6h",   // program code 0x2000
    "pacmanm\\pacman.6j",   // program code 0x3000
    "pacman\\pacman.5e",    // tile graphics
    "pacman\\pacman.5f",    // sprite graphics
});

inline constexpr GameDriver Driver = pacman::SharingVariant(
    {"pacmanm", 2, "Pacman (MidWay License)", VELBOR_CAPTION("Pacman (Midway License)")}, Roms,
    "PacmanMHiScore");

// The tables stay inside the planes they fill.
static_assert(TablesFitTheirPlanes(Driver), "a ROM entry or memory region lies outside its plane");

}  // namespace drivers::pacmanm

#endif
