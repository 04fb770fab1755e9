// Hangly Man: its own program ROMs with the Pacman graphics, all in the folder hangly.
#ifndef VELBOR_DRIVERS_HANGLY_H
#define VELBOR_DRIVERS_HANGLY_H

#include "drivers/pacman.h"
#include "velbor_version.h"

namespace drivers::hangly {

inline constexpr auto Roms = pacman::RomList({
    "hangly\\pacman.rom",  // combined file
    "hangly\\hangly.6e",   // program code 0x0000
    "hangly\\hangly.6f",   // program code 0x1000
    "hangly\\hangly.6h",   // program code 0x2000
    "hangly\\hangly.6j",   // program code 0x3000
    "hangly\\pacman.5e",   // tile graphics
    "hangly\\pacman.5f",   // sprite graphics
});

inline constexpr GameDriver Driver = pacman::SharingVariant(
    {"hangly", 6, "Hangly Man", VELBOR_CAPTION("Hangly Man")}, Roms, "HanglyHiScore");

// The tables stay inside the planes they fill.
static_assert(TablesFitTheirPlanes(Driver), "a ROM entry or memory region lies outside its plane");

}  // namespace drivers::hangly

#endif
