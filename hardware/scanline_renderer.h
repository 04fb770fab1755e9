// The double-size form of the screen renderer: each emulated pixel becomes two
// surface pixels on an even row; odd rows stay black as scan lines.
#ifndef VELBOR_HARDWARE_SCANLINE_RENDERER_H
#define VELBOR_HARDWARE_SCANLINE_RENDERER_H

#include "platform/picture_surface.h"

namespace pacmanhw {

void RedrawScreenScanLines(platform::PictureSurface& surface);
void DrawSpritesScanLines(platform::PictureSurface& surface);

}  // namespace pacmanhw

#endif
