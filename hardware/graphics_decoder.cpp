// The tile and sprite ROM images hold 2 bits per pixel as vertical strips of
// four pixels per byte; decoding them once per game start turns every pixel
// into a colour index 0..3 in screen orientation.
#include "hardware/graphics_decoder.h"

#include "hardware/board.h"

namespace pacmanhw {

namespace {

constexpr int TileBytes = 16, SpriteBytes = 64;

// One byte is a strip of four pixels of one column, top row first at bit 3/7.
// The low nibble gives the index's high bit, the high nibble its low bit.
template <std::size_t H>
void DecodeStrip(std::uint8_t byte, std::array<std::uint8_t, H>& column, int stripTop) {
    for (int j = 0; j < 4; ++j) {
        const int high = (byte >> j) & 1, low = (byte >> (j + 4)) & 1;
        column[stripTop + 3 - j] = static_cast<std::uint8_t>(2 * high + low);
    }
}

}  // namespace

// Bytes 0..7 are the lower half (rows 4..7), bytes 8..15 the upper half, each
// from the rightmost column to the leftmost.
void Board::DecodeTiles() {
    for (int t = 0; t < 256; ++t) {
        for (int o = 0; o < TileBytes; ++o) {
            const std::uint8_t byte =
                RomByte(static_cast<std::uint16_t>(TileRom + TileBytes * t + o));
            DecodeStrip(byte, TilePixels[t][7 - (o & 7)], o < 8 ? 4 : 0);
        }
    }
    ForgetComposedTiles();
}

// Eight groups of eight bytes: the right half (columns 15..8) then the left
// half (7..0), each as the bottom strip followed by the strips from the top.
void Board::DecodeSprites() {
    constexpr std::array<int, 4> StripTop{12, 0, 4, 8};
    for (int s = 0; s < 64; ++s) {
        for (int o = 0; o < SpriteBytes; ++o) {
            const int group = o >> 3;
            const int x = (group < 4 ? 15 : 7) - (o & 7);
            const std::uint8_t byte =
                RomByte(static_cast<std::uint16_t>(SpriteRom + SpriteBytes * s + o));
            DecodeStrip(byte, SpritePixels[s][x], StripTop[static_cast<std::size_t>(group & 3)]);
        }
    }
}

// The colours of the index bytes: palette p, index i at p << 2 | i; the two
// marks and every byte above the palettes black.
void Board::UsePalettes(const PaletteTable* palettes) {
    Palette = palettes;
    Frames.Colours.fill(0);
    for (std::size_t p = 0; p < palettes->size(); ++p) {
        for (std::size_t i = 0; i < 4; ++i) Frames.Colours[4 * p + i] = (*palettes)[p][i];
    }
    for (IndexRow& row : Frames.Shown) row.fill(NotShown);
    Frames.MarkAllPending();
}

// A cell never composed keeps NeverComposed, and so stays black.
void Board::ForgetComposedTiles() {
    Tiles.ComposedKeys.fill(0);
    for (int p = 0; p < VideoOffsets; ++p) {
        const int column = Layout.TileColumn[p], row = Layout.TileRow[p];
        if (column != HiddenColumn && Frames.TileLayer[8 * row][8 * column] != NeverComposed)
            Tiles.TileDirty[p] = true;
    }
}

}  // namespace pacmanhw
