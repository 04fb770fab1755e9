// The picture at double size with scan lines: each emulated pixel becomes two
// surface pixels side by side on an even row; odd rows keep the black background.
#include "hardware/scanline_renderer.h"

#include "hardware/render_walk.h"

namespace pacmanhw {

namespace {

struct PlotDoubled {
    platform::PictureSurface& surface;
    void operator()(int x, int y, std::uint32_t colour) const {
        surface.PSet(2 * x, 2 * y, colour);
        surface.PSet(2 * x + 1, 2 * y, colour);
    }
};

}  // namespace

void RedrawScreenScanLines(platform::PictureSurface& surface) {
    if (!ScreenReady) return;
    walk::RepaintDirtyTiles(PlotDoubled{surface});
    DrawSpritesScanLines(surface);
}

void DrawSpritesScanLines(platform::PictureSurface& surface) {
    walk::DrawSpriteSlots(PlotDoubled{surface});
}

}  // namespace pacmanhw
