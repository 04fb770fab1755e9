// Encodes board-test images into the board's graphics ROM layout: every byte
// is a vertical strip of four pixels of one column, two bits per pixel.
#ifndef VELBOR_BOARDTEST_GRAPHICS_ENCODER_H
#define VELBOR_BOARDTEST_GRAPHICS_ENCODER_H

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "boardtest/art_sheet.h"

namespace boardtest {

// Eight consecutive ROM bytes: byte i is the strip of column firstColumn - i,
// pixel rows top to top + 3.
struct StripGroup {
    int firstColumn;
    int top;
};

// A tile: the lower half first, then the upper half, each right to left.
constexpr std::array<StripGroup, 2> TileGroups{{{7, 4}, {7, 0}}};
// A sprite: the right half, then the left; in each the bottom strip first,
// then the strips from the top down.
constexpr std::array<StripGroup, 8> SpriteGroups{
    {{15, 12}, {15, 0}, {15, 4}, {15, 8}, {7, 12}, {7, 0}, {7, 4}, {7, 8}}};

constexpr std::size_t GraphicsRomSize = 0x1000;

// The strip of column x from row top down: bit j holds the high bit and
// bit j + 4 the low bit of the colour index at row top + 3 - j.
std::uint8_t EncodeStrip(const ArtImage& image, int x, int top);

// The ROM bytes of one image, group after group.
std::vector<std::uint8_t> EncodeImage(const ArtImage& image, std::span<const StripGroup> groups);

// The 4 KiB graphics ROM of a tile sheet (16 bytes a tile) or a sprite sheet
// (64 bytes a sprite), chosen by the sheet's image size.
std::vector<std::uint8_t> EncodeSheet(const ArtSheet& sheet);

}  // namespace boardtest

#endif
