// The double-size form of the screen renderer: each emulated pixel becomes two
// surface pixels on an even row; odd rows stay black as scan lines (Board's
// RedrawScreenScanLines, defined in scanline_renderer.cpp).
#ifndef VELBOR_HARDWARE_SCANLINE_RENDERER_H
#define VELBOR_HARDWARE_SCANLINE_RENDERER_H

#include "hardware/board.h"
#include "platform/picture_surface.h"

#endif
