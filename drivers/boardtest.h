// Board Test: the bundled board-test program on the Pacman board, in a folder
// of its own (the combined file inside it) with a hi-score section of its
// own, so that it never stands in for a player's own Pacman set or score.
#ifndef VELBOR_DRIVERS_BOARDTEST_H
#define VELBOR_DRIVERS_BOARDTEST_H

#include "drivers/pacman.h"
#include "velbor_version.h"

namespace drivers::boardtest {

inline constexpr auto Roms = pacman::RomList({
    "boardtest\\boardtest.rom",  // combined file
    "boardtest\\boardtest.6e",   // program code 0x0000
    "boardtest\\boardtest.6f",   // program code 0x1000
    "boardtest\\boardtest.6h",   // program code 0x2000
    "boardtest\\boardtest.6j",   // program code 0x3000
    "boardtest\\boardtest.5e",   // tile graphics
    "boardtest\\boardtest.5f",   // sprite graphics
});

inline constexpr GameDriver Driver = pacman::Variant(
    {"boardtest", 8, "Board Test", VELBOR_CAPTION("Board Test")}, Roms, "BoardTestHiScore");

// The tables stay inside the planes they fill.
static_assert(TablesFitTheirPlanes(Driver), "a ROM entry or memory region lies outside its plane");

}  // namespace drivers::boardtest

#endif
