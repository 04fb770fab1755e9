// The picture at double size with scan lines: each emulated pixel becomes two
// surface pixels side by side on an even row; odd rows keep the black background.
#include "hardware/scanline_renderer.h"

namespace pacmanhw {

void Board::RedrawScreenScanLines(platform::PictureSurface& surface) {
    if (ScreenReady) DrawPicture(surface, 2);
}

}  // namespace pacmanhw
