// The board's colour table: 32 palettes of 4 colours, each 0x00BBGGRR.
#ifndef VELBOR_HARDWARE_PALETTE_TABLE_H
#define VELBOR_HARDWARE_PALETTE_TABLE_H

#include <array>
#include <cstdint>

namespace pacmanhw {

using PaletteTable = std::array<std::array<std::uint32_t, 4>, 32>;

}  // namespace pacmanhw

#endif
