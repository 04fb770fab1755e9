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
    // Per offset, ComposedKey of the code and palette its cell was last
    // composed from; 0 where it was not, or must be composed again. Games
    // rewrite most of video RAM unchanged every frame.
    std::array<std::uint16_t, VideoOffsets> ComposedKeys;
    bool operator==(const TileTables&) const = default;
};

// ComposedKeys' value for a tile code and palette 0..31; never 0.
constexpr std::uint16_t ComposedKey(std::uint8_t code, int palette) {
    return static_cast<std::uint16_t>(0x8000 | palette << 8 | code);
}

// A pixel of an index frame: palette << 2 | colour index (0..127) of the
// running palettes, or one of the two marks, both shown black.
constexpr std::uint8_t NeverComposed = 128;  // no tile was composed over the pixel
constexpr std::uint8_t NotShown = 255;       // Shown only: the row goes to the surface again
constexpr std::uint8_t PaletteIndex(int palette, int index) {
    return static_cast<std::uint8_t>(palette << 2 | index);
}

using IndexRow = std::array<std::uint8_t, ScreenWidth>;
using IndexFrame = std::array<IndexRow, ScreenHeight>;  // [y][x]

// Eight-pixel groups of a row, bit g for columns 8 g .. 8 g + 7.
constexpr int RowGroups = ScreenWidth / 8;
constexpr std::uint32_t AllGroups = (1u << RowGroups) - 1;

struct FrameBuffer {
    FrameBuffer();         // every pixel NeverComposed, every colour black
    IndexFrame TileLayer;  // the composed tiles
    IndexFrame Shown;      // the picture the surface shows
    // Per row, the groups the next drawn frame builds and compares with
    // Shown: those of the cells composed since, and of the sprites that moved
    // or changed, where they were and where they are.
    std::array<std::uint32_t, ScreenHeight> Pending;
    // The registers of sprite slots 6 down to 1 as the last drawn frame had
    // them: attribute, palette, horizontal and vertical byte, low byte first.
    std::array<std::uint32_t, 6> ShownSprites;
    // 0x00BBGGRR of every index byte: the running palettes, then black.
    std::array<std::uint32_t, 256> Colours;
    bool operator==(const FrameBuffer&) const = default;
    // Row y's groups that hold columns first .. last - 1 pending.
    void MarkPending(int y, int first, int last) {
        Pending[static_cast<std::size_t>(y)] |=
            AllGroups >> (RowGroups - 1 - (last - 1) / 8) & AllGroups << first / 8;
    }
    void MarkAllPending() { Pending.fill(AllGroups); }
};

inline FrameBuffer::FrameBuffer() : Pending{}, ShownSprites{}, Colours{} {
    for (IndexRow& row : TileLayer) row.fill(NeverComposed);
    Shown = TileLayer;
}

}  // namespace pacmanhw

#endif
