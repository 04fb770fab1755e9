// The 224 x 288 picture at 1:1: ComposeTiles brings the tile layer up to date
// for the dirty tiles, the redraw plots only the pixels that changed.
#include "hardware/screen_renderer.h"

#include "hardware/render_walk.h"

namespace pacmanhw {

namespace {

template <class Target>
struct PlotOne {
    Target target;
    void operator()(int x, int y, std::uint32_t colour) const { target.PSet(x, y, colour); }
};

void ComposeTile(int column, int row, std::uint8_t code, int palette) {
    const auto& image = TilePixels[code];
    const auto& colours = (*Palette)[palette];
    const int x0 = 8 * column, y0 = 8 * row;
    for (int i = 0; i < 8; ++i) {
        auto& pixels = Frames.ComposedFrame[x0 + i];
        for (int j = 0; j < 8; ++j) pixels[y0 + j] = colours[image[i][j]];
    }
}

}  // namespace

// A cell that already holds the written code and palette is left as it is:
// games rewrite most of video RAM unchanged every frame.
void ComposeTiles() {
    if (!ScreenReady) return;
    walk::ForEachDirtyTile([](int p) {
        const std::uint8_t code = RamByte(static_cast<std::uint16_t>(VideoRam + p));
        const int palette = RamByte(static_cast<std::uint16_t>(ColourRam + p)) & 0x1F;
        const int column = Tiles.TileColumn[p], row = Tiles.TileRow[p];
        std::uint16_t& composed = CellAt(Tiles.ComposedTile, column, row);
        if (composed == ComposedTileKey(code, palette)) return;
        composed = ComposedTileKey(code, palette);
        CellAt(Tiles.ShownMatches, column, row) = 0;
        ComposeTile(column, row, code, palette);
    });
}

void RedrawScreen(platform::PictureSurface& surface) {
    if (!ScreenReady) return;
    walk::WithPen(surface, ScreenWidth, ScreenHeight, [](auto target) {
        walk::RepaintDirtyTiles(PlotOne{target});
        walk::DrawSpriteSlots(PlotOne{target});
    });
}

void DrawSprites(platform::PictureSurface& surface) {
    walk::WithPen(surface, ScreenWidth, ScreenHeight,
                  [](auto target) { walk::DrawSpriteSlots(PlotOne{target}); });
}

void ForceFullRedraw() {
    Tiles.TileDirty.fill(true);
    for (auto& column : Tiles.ShownMatches) column.fill(0);
    // HiddenCell's part of ShownFrame stays as it is.
    for (int x = 0; x < ScreenWidth; ++x) {
        std::fill_n(Frames.ShownFrame[x].begin(), ScreenHeight, 0u);
    }
}

}  // namespace pacmanhw
