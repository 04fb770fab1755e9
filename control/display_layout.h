// Where the picture goes: the arithmetic of the two display modes and of
// whole-number scaling, apart from any window, so that it can be checked on
// its own for every display.
#ifndef VELBOR_CONTROL_DISPLAY_LAYOUT_H
#define VELBOR_CONTROL_DISPLAY_LAYOUT_H

#include "platform/picture_surface.h"

namespace emu {

constexpr int MaxViewScale = 8;

// The largest whole factor (at least 1) at which a width x height picture fits
// an area, and where it lies centred in it.
struct Fit {
    int scale;
    int left, top;
    bool operator==(const Fit&) const = default;
};
Fit FitInto(int areaWidth, int areaHeight, int width, int height);

struct LayoutInputs {
    bool fullScreen;
    bool scanLines;
    // 0: the board's pixels as they are; otherwise the picture takes the
    // largest whole factor that fits the display.
    int viewScale;
    int displayWidth, displayHeight;  // in the window's pixels
    double devicePixelRatio;
    int screenWidth, screenHeight;  // the driver's picture
};

struct PictureLayout {
    int gridWidth, gridHeight;
    platform::Placement placement;
    bool operator==(const PictureLayout&) const = default;
};

// In the main window the picture lies at 32, 32 at the board's size (the
// window scales its whole client area itself). Full screen centres it on the
// display, reckoned in device pixels so that a device pixel ratio other than 1
// costs no part of the picture.
PictureLayout LayOutPicture(const LayoutInputs& inputs);

}  // namespace emu

#endif
