// The walks both renderers share: repaint each dirty tile where the surface
// differs from the composed tile layer, then draw sprite slots 6 down to 1 over
// it. A Plot policy puts one emulated pixel (1:1 coordinates) on the surface;
// ShownFrame always records what was plotted at emulated coordinates.
#ifndef VELBOR_HARDWARE_RENDER_WALK_H
#define VELBOR_HARDWARE_RENDER_WALK_H

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "hardware/board_state.h"
#include "hardware/graphics_decoder.h"
#include "hardware/memory_planes.h"
#include "hardware/tile_tables.h"

namespace pacmanhw::walk {

// Pixel (x, y) of a cell is bit 8 x + y of its ShownMatches mask.
inline std::uint64_t CellPixelBit(int x, int y) {
    return std::uint64_t{1} << (x % 8 * 8 + y % 8);
}

// Compares the pixels of a cell that are not known to match, in the order
// x outer, y inner, and draws those that differ.
template <class Plot>
void RepaintCell(int column, int row, std::uint64_t unknown, Plot& plot) {
    for (; unknown != 0; unknown &= unknown - 1) {
        const int bit = std::countr_zero(unknown);
        const int x = 8 * column + bit / 8, y = 8 * row + bit % 8;
        std::uint32_t& shown = Frames.ShownFrame[x][y];
        const std::uint32_t composed = Frames.ComposedFrame[x][y];
        if (shown == composed) continue;
        shown = composed;
        plot(x, y, composed);
    }
}

// The same for a whole cell, as two plain loops: walking 64 bits costs more
// than the comparisons it would save.
template <class Plot>
void RepaintWholeCell(int column, int row, Plot& plot) {
    const int x0 = 8 * column, y0 = 8 * row;
    for (int x = x0; x < x0 + 8; ++x) {
        auto& shown = Frames.ShownFrame[x];
        const auto& composed = Frames.ComposedFrame[x];
        for (int y = y0; y < y0 + 8; ++y) {
            if (shown[y] == composed[y]) continue;
            shown[y] = composed[y];
            plot(x, y, composed[y]);
        }
    }
}

// Calls visit(p) for every dirty offset p in ascending order, testing eight
// flags at once: most of video RAM is clean in most frames.
template <class Visit>
void ForEachDirtyTile(Visit visit) {
    static_assert(sizeof(bool) == 1 && VideoOffsets % 8 == 0);
    const bool* flags = Tiles.TileDirty.data();
    for (int word = 0; word < VideoOffsets; word += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, flags + word, sizeof eight);
        if (eight == 0) continue;
        for (int p = word; p < word + 8; ++p) {
            if (flags[p]) visit(p);
        }
    }
}

// Only the pixels of a cell that are not known to match are compared: none
// for a cell rewritten unchanged, those a sprite drew on for a cell under one.
template <class Plot>
void RepaintDirtyTiles(Plot plot) {
    ForEachDirtyTile([&plot](int p) {
        const int column = Tiles.TileColumn[p], row = Tiles.TileRow[p];
        std::uint64_t& matches = CellAt(Tiles.ShownMatches, column, row);
        if (matches == 0) {
            RepaintWholeCell(column, row, plot);
        } else if (matches != WholeCell) {
            RepaintCell(column, row, ~matches, plot);
        }
        matches = WholeCell;
        Tiles.TileDirty[p] = false;
    });
}

// The registers of one sprite slot, as read from the RamPlane.
struct Sprite {
    int Code;
    bool MirrorY, MirrorX;
    const std::array<std::uint32_t, 4>* Colours;
    int Left, Top;  // -16..239 and 17..272
};

inline Sprite ReadSprite(int slot) {
    const auto attributes = static_cast<std::uint16_t>(SpriteAttributes + 2 * slot);
    const auto coordinates = static_cast<std::uint16_t>(SpriteCoordinates + 2 * slot);
    const std::uint8_t attribute = RamByte(attributes);
    const std::uint8_t colour = RamByte(static_cast<std::uint16_t>(attributes + 1));
    const std::uint8_t h = RamByte(coordinates);
    const std::uint8_t v = RamByte(static_cast<std::uint16_t>(coordinates + 1));
    return {attribute >> 2,
            (attribute & 1) != 0,
            (attribute & 2) != 0,
            &(*Palette)[colour & 0x1F],
            239 - h,
            272 - v};
}

// Flags the 3 x 3 tiles that cover a 16 x 16 sprite, so the next drawn frame
// paints the tile layer back where the sprite no longer is.
inline void MarkTilesUnder(const Sprite& sprite) {
    const int column = std::min(std::max(sprite.Left, 0) / 8, HiddenColumn);
    const int row = std::min(sprite.Top / 8, HiddenRow);
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) Tiles.TileDirty[Tiles.TileAt[column + a][row + b]] = true;
    }
}

// Bit j set where byte j of `indices` (colour indices 0..3) is in the set
// `shown` (bit c for index c): the eight bytes at once, gathered into 8 bits.
inline unsigned ShownBytes(std::uint64_t indices, unsigned shown) {
    constexpr std::uint64_t Ones = 0x0101010101010101;
    const auto all = [](unsigned bit) { return (std::uint64_t{0} - (bit & 1)) & Ones; };
    const std::uint64_t b0 = indices & Ones, b1 = indices >> 1 & Ones;
    const std::uint64_t n0 = b0 ^ Ones, n1 = b1 ^ Ones;
    const std::uint64_t bytes = (n1 & n0 & all(shown)) | (n1 & b0 & all(shown >> 1)) |
                                (b1 & n0 & all(shown >> 2)) | (b1 & b0 & all(shown >> 3));
    // Each byte's bit 0 moves to bit 56 + j; the other products fall outside.
    return static_cast<unsigned>(bytes * 0x0102040810204080 >> 56);
}

// Bit j set where pixel j of a sprite column is not black.
inline unsigned OpaqueRows(const std::array<std::uint8_t, 16>& column, unsigned opaque) {
    std::uint64_t top, bottom;
    std::memcpy(&top, column.data(), sizeof top);
    std::memcpy(&bottom, column.data() + 8, sizeof bottom);
    return ShownBytes(top, opaque) | ShownBytes(bottom, opaque) << 8;
}

// The column pixels j whose y lies on rows 1 .. ScreenHeight - 1, as a mask.
inline unsigned RowsOnScreen(const Sprite& sprite) {
    unsigned rows = 0;
    for (int j = 0; j < 16; ++j) {
        const int y = sprite.Top + (sprite.MirrorY ? 15 - j : j);
        if (y >= 1 && y < ScreenHeight) rows |= 1u << j;
    }
    return rows;
}

// A sprite column's drawn pixels, bit y - top for pixel row y, leave the
// ShownMatches of the cells they lie in: one store per cell, not per pixel.
inline void ForgetMatches(int x, int top, std::uint32_t drawn) {
    auto& matches = Tiles.ShownMatches[static_cast<std::size_t>(x / 8)];
    const int shift = x % 8 * 8;
    for (int row = top / 8; drawn != 0; ++row) {
        const int offset = 8 * row - top;  // from -7 to 15
        const std::uint32_t cell = offset < 0 ? drawn << -offset : drawn >> offset;
        matches[static_cast<std::size_t>(row)] &= ~(std::uint64_t{cell & 0xFF} << shift);
        drawn &= offset + 8 >= 32 ? 0 : ~0u << (offset + 8);
    }
}

// Screen column 0 and row 0 never receive sprite pixels; black is transparent.
// Pixels go column by column (i), then down the column (j); only the opaque
// ones on screen are visited.
template <class Plot>
void DrawSprite(const Sprite& sprite, Plot& plot) {
    const auto& image = SpritePixels[sprite.Code];
    const std::array<std::uint32_t, 4> colours = *sprite.Colours;
    unsigned opaque = 0;
    for (unsigned c = 0; c < 4; ++c) opaque |= (colours[c] != 0 ? 1u : 0u) << c;
    const unsigned onScreen = RowsOnScreen(sprite);
    // Pixel j lies at y = top + rowOf(j), rowOf(j) = j or 15 - j.
    const int flip = sprite.MirrorY ? 15 : 0;
    for (int i = 0; i < 16; ++i) {
        const int x = sprite.Left + (sprite.MirrorX ? 15 - i : i);
        if (x < 1 || x >= ScreenWidth) continue;
        std::uint32_t* shown = Frames.ShownFrame[x].data() + sprite.Top;
        const auto& indices = image[i];
        std::uint32_t drawn = 0;
        for (unsigned rows = OpaqueRows(indices, opaque) & onScreen; rows != 0; rows &= rows - 1) {
            const int j = std::countr_zero(rows);
            const int row = j ^ flip;
            const std::uint32_t colour = colours[indices[j]];
            if (colour == shown[row]) continue;
            shown[row] = colour;
            drawn |= 1u << row;
            plot(x, sprite.Top + row, colour);
        }
        ForgetMatches(x, sprite.Top, drawn);
    }
}

// Slot 6 first, so a lower slot ends up over a higher one; slots 0 and 7 are not shown.
template <class Plot>
void DrawSpriteSlots(Plot plot) {
    for (int slot = 6; slot >= 1; --slot) {
        const Sprite sprite = ReadSprite(slot);
        DrawSprite(sprite, plot);
        MarkTilesUnder(sprite);
    }
}

}  // namespace pacmanhw::walk

#endif
