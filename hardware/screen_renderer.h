// The 224 x 288 picture: dirty tiles composed and redrawn where they changed,
// then the six sprites drawn over them, one PSet per changed pixel.
#ifndef VELBOR_HARDWARE_SCREEN_RENDERER_H
#define VELBOR_HARDWARE_SCREEN_RENDERER_H

#include "platform/picture_surface.h"

namespace pacmanhw {

void ComposeTiles();
// Draws on the surface the display mode selects (the caller passes Surfaces[FullScreen]).
void RedrawScreen(platform::PictureSurface& surface);
void DrawSprites(platform::PictureSurface& surface);
void ForceFullRedraw();

}  // namespace pacmanhw

#endif
