// Where each video-RAM offset shows on the screen: video RAM runs down the
// columns of the playfield from the right, and along the two top and two
// bottom rows from the right; offsets that land outside the 28 columns go to
// the hidden cell. Fixed by the board's wiring, so computed at compile time.
#ifndef VELBOR_HARDWARE_TILE_LAYOUT_H
#define VELBOR_HARDWARE_TILE_LAYOUT_H

#include <array>
#include <cstdint>

namespace pacmanhw {

constexpr int VideoOffsets = 1024;                // video-RAM offsets 0..1023
constexpr int GridColumns = 28, GridRows = 36;    // the visible tile grid
constexpr int HiddenColumn = 28, HiddenRow = 36;  // HiddenCell
constexpr int TileAtColumns = 32, TileAtRows = 40;
constexpr int ScreenWidth = 224, ScreenHeight = 288;

struct TileLayout {
    std::array<std::int16_t, VideoOffsets> TileColumn;
    std::array<std::int16_t, VideoOffsets> TileRow;
    // The offset shown at [column][row]; 0 where no offset maps.
    std::array<std::array<std::int16_t, TileAtRows>, TileAtColumns> TileAt;
};

struct Cell {
    std::int16_t column, row;
};

constexpr Cell CellOfOffset(int offset) {
    const int lo = offset % 32, hi = offset / 32;
    int column = 29 - lo, row = 0;
    if (hi < 2) {
        row = 34 + hi;
    } else if (hi < 30) {
        column = 29 - hi;
        row = lo + 2;
    } else {
        row = hi - 30;
    }
    if (column < 0 || column >= GridColumns) return {HiddenColumn, HiddenRow};
    return {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
}

inline constexpr TileLayout Layout = [] {
    TileLayout layout{};
    for (int offset = 0; offset < VideoOffsets; ++offset) {
        const Cell cell = CellOfOffset(offset);
        layout.TileColumn[offset] = cell.column;
        layout.TileRow[offset] = cell.row;
        layout.TileAt[cell.column][cell.row] = static_cast<std::int16_t>(offset);
    }
    return layout;
}();

}  // namespace pacmanhw

#endif
