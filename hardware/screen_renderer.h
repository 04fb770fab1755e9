// The 224 x 288 picture: dirty tiles composed into the tile layer, the six
// sprites drawn over a copy of it, and the rows that changed converted to
// colours on the surface (Board's ComposeTiles, DrawPicture, RedrawScreen,
// ForceFullRedraw, ShownColour, defined in screen_renderer.cpp).
#ifndef VELBOR_HARDWARE_SCREEN_RENDERER_H
#define VELBOR_HARDWARE_SCREEN_RENDERER_H

#include "hardware/board.h"
#include "platform/picture_surface.h"

#endif
