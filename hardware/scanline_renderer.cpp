// The picture at double size with scan lines: each emulated pixel becomes two
// surface pixels side by side on an even row; odd rows keep the black background.
#include "hardware/scanline_renderer.h"

#include "hardware/render_walk.h"

namespace pacmanhw {

namespace {

template <class Target>
struct PlotDoubled {
    Target target;
    void operator()(int x, int y, std::uint32_t colour) const {
        target.PSet(2 * x, 2 * y, colour);
        target.PSet(2 * x + 1, 2 * y, colour);
    }
};
template <class Target>
PlotDoubled(Target) -> PlotDoubled<Target>;

}  // namespace

void Board::RedrawScreenScanLines(platform::PictureSurface& surface) {
    if (!ScreenReady) return;
    walk::WithPen(surface, [this](auto target) {
        walk::RepaintDirtyTiles(*this, PlotDoubled{target});
        walk::DrawSpriteSlots(*this, PlotDoubled{target});
    });
}

}  // namespace pacmanhw
