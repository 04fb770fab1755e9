// The picture at double size with scan lines: each emulated pixel becomes two
// surface pixels side by side on an even row; odd rows keep the black background.
#include "hardware/scanline_renderer.h"

#include "hardware/render_walk.h"

namespace pacmanhw {

namespace {

struct PlotDoubled {
    platform::PictureSurface::Pen& pen;
    void operator()(int x, int y, std::uint32_t colour) const {
        pen.PSet(2 * x, 2 * y, colour);
        pen.PSet(2 * x + 1, 2 * y, colour);
    }
};

}  // namespace

void RedrawScreenScanLines(platform::PictureSurface& surface) {
    if (!ScreenReady) return;
    platform::PictureSurface::Pen pen(surface);
    walk::RepaintDirtyTiles(PlotDoubled{pen});
    walk::DrawSpriteSlots(PlotDoubled{pen});
}

void DrawSpritesScanLines(platform::PictureSurface& surface) {
    platform::PictureSurface::Pen pen(surface);
    walk::DrawSpriteSlots(PlotDoubled{pen});
}

}  // namespace pacmanhw
