// The 224 x 288 picture: dirty tiles composed and redrawn where they changed,
// then the six sprites drawn over them (Board's ComposeTiles, RedrawScreen,
// ForceFullRedraw, defined in screen_renderer.cpp).
#ifndef VELBOR_HARDWARE_SCREEN_RENDERER_H
#define VELBOR_HARDWARE_SCREEN_RENDERER_H

#include "hardware/board.h"
#include "platform/picture_surface.h"

#endif
