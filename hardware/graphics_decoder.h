// Turns the tile and sprite ROM images (RomPlane 0x4000 and 0x5000) into one
// colour index 0..3 per pixel, in screen orientation, once per game start
// (Board's DecodeTiles and DecodeSprites).
#ifndef VELBOR_HARDWARE_GRAPHICS_DECODER_H
#define VELBOR_HARDWARE_GRAPHICS_DECODER_H

#include <array>
#include <cstdint>

namespace pacmanhw {

// [code][x][y]
using TileImages = std::array<std::array<std::array<std::uint8_t, 8>, 8>, 256>;
using SpriteImages = std::array<std::array<std::array<std::uint8_t, 16>, 16>, 64>;

}  // namespace pacmanhw

#endif
