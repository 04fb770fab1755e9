// Puckman (Set II): the Puckman program ROMs with the second graphics set.
#ifndef VELBOR_DRIVERS_PUCKMANX_H
#define VELBOR_DRIVERS_PUCKMANX_H

#include "drivers/pacman.h"
#include "velbor_version.h"

namespace drivers::puckmanx {

inline constexpr auto Roms = pacman::RomList({
    "puckmanx\\pacman.rom",  // combined file
    "puckmanx\\puckman.6e",  // program code 0x0000
    "puckmanx\\pacman.6f",   // program code 0x1000
    "puckmanx\\puckman.6h",  // program code 0x2000
    "puckmanx\\puckman.6j",  // program code 0x3000
    "puckmanx\\pacman.5e2",  // tile graphics
    "puckmanx\\pacman.5f2",  // sprite graphics
});

inline constexpr GameDriver Driver =
    pacman::SharingVariant({"puckmanx", 4, "PuckMan (Set II)", VELBOR_CAPTION("Puckman (Set II)")},
                           Roms, "PuckmanXHiScore");

// The tables stay inside the planes they fill.
static_assert(TablesFitTheirPlanes(Driver), "a ROM entry or memory region lies outside its plane");

}  // namespace drivers::puckmanx

#endif
