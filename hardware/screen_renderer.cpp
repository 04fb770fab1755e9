// The 224 x 288 picture at 1:1: ComposeTiles brings the tile layer up to date
// for the dirty tiles, the redraw plots only the pixels that changed.
#include "hardware/screen_renderer.h"

#include <bit>
#include <cstring>

#include "hardware/render_walk.h"

namespace pacmanhw {

namespace {

template <class Target>
struct PlotOne {
    Target target;
    void operator()(int x, int y, std::uint32_t colour) const { target.PSet(x, y, colour); }
};
template <class Target>
PlotOne(Target) -> PlotOne<Target>;

void ComposeTile(Board& board, int column, int row, std::uint8_t code, int palette) {
    const auto& image = board.TilePixels[code];
    const auto& colours = (*board.Palette)[palette];
    const int x0 = 8 * column, y0 = 8 * row;
    for (int i = 0; i < 8; ++i) {
        auto& pixels = board.Frames.ComposedFrame[x0 + i];
        for (int j = 0; j < 8; ++j) pixels[y0 + j] = colours[image[i][j]];
    }
}

// Four bytes spread over the low bytes of four 16-bit lanes.
constexpr std::uint64_t SpreadBytes(std::uint64_t four) {
    four &= 0xFFFFFFFF;
    four = (four | four << 16) & 0x0000FFFF0000FFFF;
    return (four | four << 8) & 0x00FF00FF00FF00FF;
}

// Whether offsets word .. word + 7 still hold the codes and palettes their
// cells were last composed from: their ComposedTileKeys, four to a word.
bool EightAsComposed(Board& board, int word) {
    static_assert(std::endian::native == std::endian::little);
    std::uint64_t codes, colours, known[2];
    std::memcpy(&codes, &board.RamByte(static_cast<std::uint16_t>(VideoRam + word)), sizeof codes);
    std::memcpy(&colours, &board.RamByte(static_cast<std::uint16_t>(ColourRam + word)),
                sizeof colours);
    std::memcpy(known, &board.Tiles.ComposedKeys[static_cast<std::size_t>(word)], sizeof known);
    const std::uint64_t high = (colours & 0x1F1F1F1F1F1F1F1F) | 0x8080808080808080;
    return (SpreadBytes(codes) | SpreadBytes(high) << 8) == known[0] &&
           (SpreadBytes(codes >> 32) | SpreadBytes(high >> 32) << 8) == known[1];
}

}  // namespace

// A cell that already holds the written code and palette is left as it is:
// games rewrite most of video RAM unchanged every frame.
void Board::ComposeTiles() {
    if (!ScreenReady) return;
    walk::ForEachDirtyTile(
        *this,
        [this](int p) {
            const std::uint8_t code = RamByte(static_cast<std::uint16_t>(VideoRam + p));
            const int palette = RamByte(static_cast<std::uint16_t>(ColourRam + p)) & 0x1F;
            const std::uint16_t key = ComposedTileKey(code, palette);
            if (Tiles.ComposedKeys[p] == key) return;
            const int column = Layout.TileColumn[p], row = Layout.TileRow[p];
            Tiles.ComposedKeys[p] = column == HiddenColumn ? 0 : key;
            std::uint16_t& composed = CellAt(Tiles.ComposedTile, column, row);
            if (composed == key) return;
            composed = key;
            CellAt(Tiles.ShownMatches, column, row) = 0;
            ComposeTile(*this, column, row, code, palette);
        },
        [this](int word) { return EightAsComposed(*this, word); });
}

void Board::RedrawScreen(platform::PictureSurface& surface) {
    if (!ScreenReady) return;
    walk::WithPen(surface, [this](auto target) {
        walk::RepaintDirtyTiles(*this, PlotOne{target});
        walk::DrawSpriteSlots(*this, PlotOne{target});
    });
}

void Board::ForceFullRedraw() {
    Tiles.TileDirty.fill(true);
    for (auto& column : Tiles.ShownMatches) column.fill(0);
    // HiddenCell's part of ShownFrame stays as it is.
    for (int x = 0; x < ScreenWidth; ++x) {
        std::fill_n(Frames.ShownFrame[x].begin(), ScreenHeight, 0u);
    }
}

void Board::ForgetComposedTiles() {
    Tiles.ComposedKeys.fill(0);
    for (int column = 0; column < CellColumns; ++column) {
        for (int row = 0; row < CellRows; ++row) {
            std::uint16_t& composed = CellAt(Tiles.ComposedTile, column, row);
            if (composed == 0) continue;
            composed = 0;
            Tiles.TileDirty[static_cast<std::size_t>(Layout.TileAt[column][row])] = true;
        }
    }
}

}  // namespace pacmanhw
