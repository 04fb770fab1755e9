// The 224 x 288 picture at 1:1: ComposeTiles brings the tile layer up to date
// for the dirty tiles, the redraw plots only the pixels that changed.
#include "hardware/screen_renderer.h"

#include "hardware/render_walk.h"

namespace pacmanhw {

namespace {

struct PlotOne {
    platform::PictureSurface& surface;
    void operator()(int x, int y, std::uint32_t colour) const {
        surface.PSet(static_cast<float>(x), static_cast<float>(y), colour);
    }
};

}  // namespace

void ComposeTiles() {
    if (!ScreenReady) return;
    for (int p = 0; p < VideoOffsets; ++p) {
        if (!Tiles.TileDirty[p]) continue;
        const auto& image = TilePixels[RamByte(static_cast<std::uint16_t>(VideoRam + p))];
        const auto& colours = (*Palette)[RamByte(static_cast<std::uint16_t>(ColourRam + p)) & 0x1F];
        const int x0 = 8 * Tiles.TileColumn[p], y0 = 8 * Tiles.TileRow[p];
        for (int i = 0; i < 8; ++i) {
            auto& column = Frames.ComposedFrame[x0 + i];
            for (int j = 0; j < 8; ++j) column[y0 + j] = colours[image[i][j]];
        }
    }
}

void RedrawScreen(platform::PictureSurface& surface) {
    if (!ScreenReady) return;
    walk::RepaintDirtyTiles(PlotOne{surface});
    DrawSprites(surface);
}

void DrawSprites(platform::PictureSurface& surface) {
    walk::DrawSpriteSlots(PlotOne{surface});
}

void ForceFullRedraw() {
    Tiles.TileDirty.fill(true);
    // HiddenCell's part of ShownFrame stays as it is.
    for (int x = 0; x < ScreenWidth; ++x) {
        std::fill_n(Frames.ShownFrame[x].begin(), ScreenHeight, 0u);
    }
}

}  // namespace pacmanhw
