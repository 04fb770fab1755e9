// The tables the write handler and the renderers share: per video-RAM offset
// its dirty flag, and the frames of the picture as one byte per pixel.
#ifndef VELBOR_HARDWARE_TILE_TABLES_H
#define VELBOR_HARDWARE_TILE_TABLES_H

#include <array>
#include <cstdint>

#include "hardware/tile_layout.h"

namespace pacmanhw {

struct TileTables {
    std::array<bool, VideoOffsets> TileDirty;
    bool operator==(const TileTables&) const = default;
};

// A pixel of an index frame: palette << 2 | colour index (0..127) of the
// running palettes, or one of the two marks, both shown black.
constexpr std::uint8_t NeverComposed = 128;  // no tile was composed over the pixel
constexpr std::uint8_t NotShown = 255;       // Shown only: the row goes to the surface again
constexpr std::uint8_t PaletteIndex(int palette, int index) {
    return static_cast<std::uint8_t>(palette << 2 | index);
}

using IndexRow = std::array<std::uint8_t, ScreenWidth>;
using IndexFrame = std::array<IndexRow, ScreenHeight>;  // [y][x]

struct FrameBuffer {
    FrameBuffer();         // every pixel NeverComposed, every colour black
    IndexFrame TileLayer;  // the composed tiles
    IndexFrame Picture;    // the frame being drawn: the tile layer, the sprites over it
    IndexFrame Shown;      // the picture the surface shows
    // 0x00BBGGRR of every index byte: the running palettes, then black.
    std::array<std::uint32_t, 256> Colours;
    bool operator==(const FrameBuffer&) const = default;
};

inline FrameBuffer::FrameBuffer() : Colours{} {
    for (IndexRow& row : TileLayer) row.fill(NeverComposed);
    Picture = TileLayer;
    Shown = TileLayer;
}

}  // namespace pacmanhw

#endif
