// Pacman: the reference set; its combined file lies beside the folder pacman.
#include "drivers/pacman.h"
#include "drivers/modules.h"
#include "velbor_version.h"

namespace drivers::pacman {

namespace {
constexpr auto Roms = pacman::RomList({
    "pacman.rom",         // combined file
    "pacman\\pacman.6e",  // program code 0x0000
    "pacman\\pacman.6f",  // program code 0x1000
    "pacman\\pacman.6h",  // program code 0x2000
    "pacman\\pacman.6j",  // program code 0x3000
    "pacman\\pacman.5e",  // tile graphics
    "pacman\\pacman.5f",  // sprite graphics
});
}  // namespace

constexpr GameDriver Driver =
    pacman::Variant({"pacman", 0, "Pacman", VELBOR_CAPTION("Pacman")}, Roms);

// The tables stay inside the planes they fill.
static_assert(TablesFitTheirPlanes(Driver), "a ROM entry or memory region lies outside its plane");

}  // namespace drivers::pacman
