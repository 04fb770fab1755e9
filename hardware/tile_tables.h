// The tables the write handler and the renderers share: per video-RAM offset
// its dirty flag, per cell what the renderers know of it, and the two frame
// buffers (the composed tile layer and what was last shown).
#ifndef VELBOR_HARDWARE_TILE_TABLES_H
#define VELBOR_HARDWARE_TILE_TABLES_H

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "hardware/tile_layout.h"

namespace pacmanhw {

constexpr int FrameWidth = 232, FrameHeight = 296;                     // 29 x 37 tiles
constexpr int CellColumns = GridColumns + 1, CellRows = GridRows + 1;  // with HiddenCell

// One entry per screen cell, indexed [column][row].
template <class T>
using CellTable = std::array<std::array<T, CellRows>, CellColumns>;

struct TileTables {
    std::array<bool, VideoOffsets> TileDirty;
    // The tile code and palette ComposedFrame holds over the cell (a ComposedTileKey),
    // 0 until ComposeTiles has drawn it; fresh tables hold 0.
    CellTable<std::uint16_t> ComposedTile;
    // The pixels of the cell known to show their composed colour (ShownFrame
    // equals ComposedFrame there), bit 8 x + y for pixel (x, y) of the cell;
    // fresh tables hold 0, so nothing is taken for granted.
    CellTable<std::uint64_t> ShownMatches;
    // Per offset, the ComposedTile key ComposeTiles last left its cell holding
    // for it; 0 where not known, and always for HiddenCell's offsets, which
    // share one cell. An offset rewritten unchanged is passed over without a
    // look at its cell, eight of them at once.
    std::array<std::uint16_t, VideoOffsets> ComposedKeys;
    bool operator==(const TileTables&) const = default;
};

constexpr std::uint64_t WholeCell = ~std::uint64_t{0};  // all 64 pixels of a cell

// ComposedTile's value for a tile code and palette 0..31; never 0.
constexpr std::uint16_t ComposedTileKey(std::uint8_t code, int palette) {
    return static_cast<std::uint16_t>(0x8000 | palette << 8 | code);
}

// Colours 0x00BBGGRR, indexed [x][y].
using Frame = std::array<std::array<std::uint32_t, FrameHeight>, FrameWidth>;
struct FrameBuffer {
    Frame ComposedFrame;
    Frame ShownFrame;
    bool operator==(const FrameBuffer&) const = default;
};

// One cell's entry of a CellTable, the indices checked in debug builds.
template <class T>
T& CellAt(CellTable<T>& table, int column, int row) {
    assert(column >= 0 && column < CellColumns && row >= 0 && row < CellRows);
    return table[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

}  // namespace pacmanhw

#endif
