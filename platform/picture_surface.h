// A picture surface: a rectangle of pixels inside a window that is drawn on one
// pixel at a time and keeps every pixel until it is drawn again or cleared.
#ifndef VELBOR_PLATFORM_PICTURE_SURFACE_H
#define VELBOR_PLATFORM_PICTURE_SURFACE_H

#include <cstdint>

namespace platform {

class PictureSurface {
  public:
    virtual ~PictureSurface() = default;

    // Every pixel to the black background.
    virtual void Clear() = 0;
    // Size and place in pixels of the window; fractions are allowed.
    virtual void SetGeometry(double left, double top, double width, double height) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    // One pixel, colour 0x00BBGGRR; coordinates outside the surface are ignored.
    virtual void PSet(float x, float y, std::uint32_t colour) = 0;
};

}  // namespace platform

#endif
