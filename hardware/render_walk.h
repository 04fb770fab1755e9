// The walks both renderers share: repaint each dirty tile where the surface
// differs from the composed tile layer, then draw sprite slots 6 down to 1 over
// it. A Plot policy puts one emulated pixel (1:1 coordinates) on the surface,
// through its pen where it keeps its grid in memory; ShownFrame always records
// what was plotted at emulated coordinates.
#ifndef VELBOR_HARDWARE_RENDER_WALK_H
#define VELBOR_HARDWARE_RENDER_WALK_H

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "hardware/board.h"
#include "platform/picture_surface.h"

namespace pacmanhw::walk {

// The surface itself as what the walks draw on: its own PSet, bounds checked.
struct SurfaceTarget {
    platform::PictureSurface* surface;
    void PSet(int x, int y, std::uint32_t colour) const { surface->PSet(x, y, colour); }
};

// Calls draw(target) with the surface's pen when it has one, else with the
// surface; either target has PSet(x, y, colour).
template <class Draw>
void WithPen(platform::PictureSurface& surface, Draw draw) {
    if (const auto pen = surface.TakePen()) return draw(*pen);
    draw(SurfaceTarget{&surface});
}

// A frame's pixels in one run, pixel (x, y) at x * FrameHeight + y.
inline std::uint32_t* FramePixels(Frame& frame) {
    static_assert(sizeof(Frame) == sizeof(std::uint32_t) * FrameWidth * FrameHeight);
    return frame.front().data();
}

// Where pixel bit 8 x + y of a cell (its bit in ShownMatches) lies in a frame,
// counted from the cell's top left pixel.
constexpr auto CellPixelOffsets = [] {
    std::array<int, 64> offsets{};
    for (int bit = 0; bit < 64; ++bit) offsets[bit] = bit / 8 * FrameHeight + bit % 8;
    return offsets;
}();

// Compares the pixels of a cell that are not known to match, in the order
// x outer, y inner, and draws those that differ.
template <class Plot>
void RepaintCell(Board& board, int column, int row, std::uint64_t unknown, Plot plot) {
    const int x0 = 8 * column, y0 = 8 * row;
    const int cell = x0 * FrameHeight + y0;
    std::uint32_t* shown = FramePixels(board.Frames.ShownFrame) + cell;
    const std::uint32_t* composed = FramePixels(board.Frames.ComposedFrame) + cell;
    for (; unknown != 0; unknown &= unknown - 1) {
        const int bit = std::countr_zero(unknown);
        const int offset = CellPixelOffsets[static_cast<std::size_t>(bit)];
        if (shown[offset] == composed[offset]) continue;
        shown[offset] = composed[offset];
        plot(x0 + bit / 8, y0 + bit % 8, composed[offset]);
    }
}

// The same for a whole cell, as two plain loops: walking 64 bits costs more
// than the comparisons it would save.
template <class Plot>
void RepaintWholeCell(Board& board, int column, int row, Plot plot) {
    const int x0 = 8 * column, y0 = 8 * row;
    for (int x = x0; x < x0 + 8; ++x) {
        auto& shown = board.Frames.ShownFrame[x];
        const auto& composed = board.Frames.ComposedFrame[x];
        for (int y = y0; y < y0 + 8; ++y) {
            if (shown[y] == composed[y]) continue;
            shown[y] = composed[y];
            plot(x, y, composed[y]);
        }
    }
}

// Calls visit(p) for every dirty offset p in ascending order, eight flags at a
// time: each flag set is one bit of the eight bytes, found without a branch on
// every flag. Most of video RAM is clean in most frames. Where all eight are
// set, passEight(word) may deal with offsets word .. word + 7 at once and
// return true.
template <class Visit, class PassEight>
void ForEachDirtyTile(Board& board, Visit visit, PassEight passEight) {
    static_assert(sizeof(bool) == 1 && VideoOffsets % 8 == 0);
    constexpr std::uint64_t AllEight = 0x0101010101010101;
    const bool* flags = board.Tiles.TileDirty.data();
    for (int word = 0; word < VideoOffsets; word += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, flags + word, sizeof eight);
        if (eight == AllEight) {
            if (passEight(word)) continue;
            for (int p = word; p < word + 8; ++p) visit(p);
            continue;
        }
        for (; eight != 0; eight &= eight - 1) visit(word + std::countr_zero(eight) / 8);
    }
}

// Whether offsets word .. word + 7 are eight cells down one screen column, as
// in the playfield, where video RAM runs down the columns: the same column in
// all eight 16-bit entries, the rows counting up from the first.
inline bool RunsDownAColumn(std::size_t word) {
    static_assert(std::endian::native == std::endian::little);
    constexpr std::uint64_t Lanes = 0x0001000100010001;
    std::uint64_t columns[2], rows[2];
    std::memcpy(columns, &Layout.TileColumn[word], sizeof columns);
    std::memcpy(rows, &Layout.TileRow[word], sizeof rows);
    const std::uint64_t column = Lanes * static_cast<std::uint16_t>(Layout.TileColumn[word]);
    const std::uint64_t row = Lanes * static_cast<std::uint16_t>(Layout.TileRow[word]);
    return columns[0] == column && columns[1] == column && rows[0] == row + 0x0003000200010000 &&
           rows[1] == row + 0x0007000600050004;
}

// Offsets word .. word + 7 when they run down a column and all eight cells
// show their composed colours: nothing to repaint, so their flags are cleared
// at once.
inline bool PassEightShown(Board& board, int word) {
    const auto first = static_cast<std::size_t>(word);
    if (!RunsDownAColumn(first)) return false;
    const std::uint64_t* matches =
        &CellAt(board.Tiles.ShownMatches, Layout.TileColumn[first], Layout.TileRow[first]);
    std::uint64_t all = WholeCell;
    for (int k = 0; k < 8; ++k) all &= matches[k];
    if (all != WholeCell) return false;
    std::fill_n(board.Tiles.TileDirty.begin() + word, 8, false);
    return true;
}

// Only the pixels of a cell that are not known to match are compared: none
// for a cell rewritten unchanged, those a sprite drew on for a cell under one.
template <class Plot>
void RepaintDirtyTiles(Board& board, Plot plot) {
    ForEachDirtyTile(
        board,
        [&board, &plot](int p) {
            const int column = Layout.TileColumn[p], row = Layout.TileRow[p];
            std::uint64_t& matches = CellAt(board.Tiles.ShownMatches, column, row);
            if (matches == 0) {
                RepaintWholeCell(board, column, row, plot);
            } else if (matches != WholeCell) {
                RepaintCell(board, column, row, ~matches, plot);
            }
            matches = WholeCell;
            board.Tiles.TileDirty[p] = false;
        },
        [&board](int word) { return PassEightShown(board, word); });
}

// The registers of one sprite slot, as read from the RamPlane.
struct Sprite {
    int Code;
    bool MirrorY, MirrorX;
    const std::array<std::uint32_t, 4>* Colours;
    int Left, Top;  // -16..239 and 17..272, from 8-bit registers
};

inline Sprite ReadSprite(Board& board, int slot) {
    const auto attributes = static_cast<std::uint16_t>(SpriteAttributes + 2 * slot);
    const auto coordinates = static_cast<std::uint16_t>(SpriteCoordinates + 2 * slot);
    const std::uint8_t attribute = board.RamByte(attributes);
    const std::uint8_t colour = board.RamByte(static_cast<std::uint16_t>(attributes + 1));
    const std::uint8_t h = board.RamByte(coordinates);
    const std::uint8_t v = board.RamByte(static_cast<std::uint16_t>(coordinates + 1));
    return {attribute >> 2,
            (attribute & 1) != 0,
            (attribute & 2) != 0,
            &(*board.Palette)[colour & 0x1F],
            239 - h,
            272 - v};
}

// Flags the 3 x 3 tiles that cover a 16 x 16 sprite, so the next drawn frame
// paints the tile layer back where the sprite no longer is.
inline void MarkTilesUnder(Board& board, const Sprite& sprite) {
    const int column = std::min(std::max(sprite.Left, 0) / 8, HiddenColumn);
    const int row = std::min(sprite.Top / 8, HiddenRow);
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b)
            board.Tiles.TileDirty[Layout.TileAt[column + a][row + b]] = true;
    }
}

// Bit j set where the colour index (0..3) of row j of a sprite column is not
// 0: one bit of each of the 16 index bytes, gathered eight at a time.
inline std::uint32_t NonZeroRows(const std::array<std::uint8_t, 16>& column) {
    static_assert(std::endian::native == std::endian::little);
    constexpr std::uint64_t LowBits = 0x0101010101010101, Gather = 0x0102040810204080;
    std::uint64_t halves[2];
    std::memcpy(halves, column.data(), sizeof halves);
    std::uint32_t rows = 0;
    for (int half = 0; half < 2; ++half) {
        const std::uint64_t nonZero = (halves[half] | halves[half] >> 1) & LowBits;  // indices 0..3
        rows |= static_cast<std::uint32_t>((nonZero * Gather) >> 56) << (8 * half);
    }
    return rows;
}

// Bit j set where row j of a sprite column shows a colour: black is
// transparent. Where index 0 alone is black, as in most palettes, that is
// where the index is not 0.
inline std::uint32_t ShowingRows(const std::array<std::uint8_t, 16>& column,
                                 const std::array<std::uint32_t, 4>& colours, bool onlyZeroBlack) {
    if (onlyZeroBlack) return NonZeroRows(column);
    std::uint32_t rows = 0;
    for (int j = 0; j < 16; ++j) {
        rows |= static_cast<std::uint32_t>(colours[column[static_cast<std::size_t>(j)]] != 0) << j;
    }
    return rows;
}

// Rows top + r of screen column x, for each bit r of drawn, no longer show
// their cells' colours: three cells at most.
inline void ForgetMatches(Board& board, int x, int top, std::uint32_t drawn) {
    const std::uint64_t rows = std::uint64_t{drawn} << (top % 8);
    std::uint64_t* cells = &CellAt(board.Tiles.ShownMatches, x / 8, top / 8);
    const int shift = x % 8 * 8;
    cells[0] &= ~((rows & 0xFF) << shift);
    cells[1] &= ~((rows >> 8 & 0xFF) << shift);
    cells[2] &= ~((rows >> 16) << shift);
}

// The rows of one sprite column at screen column x, image row j at top + r,
// r = j or, mirrored, 15 - j (j ^ 15); returns the rows r it drew.
template <bool Mirrored, class Plot>
std::uint32_t DrawSpriteColumn(Board& board, int x, int top, std::uint32_t rows,
                               const std::array<std::uint8_t, 16>& indices,
                               const std::array<std::uint32_t, 4>& colours, Plot& plot) {
    std::uint32_t* shown =
        &board.Frames.ShownFrame[static_cast<std::size_t>(x)][static_cast<std::size_t>(top)];
    std::uint32_t drawn = 0;
    for (; rows != 0; rows &= rows - 1) {
        const int j = std::countr_zero(rows), r = Mirrored ? j ^ 15 : j;
        const std::uint32_t colour = colours[indices[static_cast<std::size_t>(j)]];
        if (colour == shown[r]) continue;
        shown[r] = colour;
        drawn |= 1u << r;
        plot(x, top + r, colour);
    }
    return drawn;
}

// Screen column 0 never receives sprite pixels, and no row outside 17..287 can.
template <bool Mirrored, class Plot>
void DrawSprite(Board& board, const Sprite& sprite, Plot plot) {
    const auto& image = board.SpritePixels[sprite.Code];
    const auto& colours = *sprite.Colours;
    const bool onlyZeroBlack =
        colours[0] == 0 && colours[1] != 0 && colours[2] != 0 && colours[3] != 0;
    assert(sprite.Top >= 1 && sprite.Top + 15 < ScreenHeight);
    for (int i = 0; i < 16; ++i) {
        const int x = sprite.Left + (sprite.MirrorX ? 15 - i : i);
        if (x < 1 || x >= ScreenWidth) continue;
        const auto& indices = image[static_cast<std::size_t>(i)];
        const std::uint32_t rows = ShowingRows(indices, colours, onlyZeroBlack);
        if (rows == 0) continue;
        const std::uint32_t drawn =
            DrawSpriteColumn<Mirrored>(board, x, sprite.Top, rows, indices, colours, plot);
        if (drawn != 0) ForgetMatches(board, x, sprite.Top, drawn);
    }
}

// Slot 6 first, so a lower slot ends up over a higher one; slots 0 and 7 are not shown.
template <class Plot>
void DrawSpriteSlots(Board& board, Plot plot) {
    for (int slot = 6; slot >= 1; --slot) {
        const Sprite sprite = ReadSprite(board, slot);
        if (sprite.MirrorY) {
            DrawSprite<true>(board, sprite, plot);
        } else {
            DrawSprite<false>(board, sprite, plot);
        }
        MarkTilesUnder(board, sprite);
    }
}

}  // namespace pacmanhw::walk

#endif
