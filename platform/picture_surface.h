// A picture surface: a grid of pixels in memory inside a window. The renderers
// store colours straight into its rows and then say which rows they drew; the
// surface keeps every pixel until it is drawn again or cleared. The grid's
// size (the board's 224 x 288, or 448 x 576 with scan lines) is set apart from
// where and how large the window shows it.
#ifndef VELBOR_PLATFORM_PICTURE_SURFACE_H
#define VELBOR_PLATFORM_PICTURE_SURFACE_H

#include <cstddef>
#include <cstdint>

namespace platform {

// Where the picture lies in its window and how large it is shown, in the
// window's pixels; fractions are allowed.
struct Placement {
    double left = 0, top = 0, width = 0, height = 0;
    // Each pair of grid rows is one emulated row over its scan line: shown
    // larger, the lit row takes all device rows of the pair but the last.
    bool scanLines = false;
    bool operator==(const Placement&) const = default;
};

// The grid in memory: pixel (x, y) at pixels[y * stride + x], colour
// 0x00BBGGRR or-ed with filler (the alpha byte of an image format that wants
// one). Good until the grid is resized.
struct PixelBuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;
    std::uint32_t filler = 0;
};

class PictureSurface {
  public:
    virtual ~PictureSurface() = default;

    // Every pixel to the black background.
    virtual void Clear() = 0;
    // The grid: a new size starts black, the same size keeps the pixels.
    virtual void Resize(int width, int height) = 0;
    virtual void Place(const Placement& placement) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;

    virtual PixelBuffer Buffer() = 0;
    // Rows first .. first + count - 1 of the buffer were drawn.
    virtual void RowsDrawn(int /*first*/, int /*count*/) {}

    // One pixel through the buffer, for tests and tools; points outside the
    // grid are ignored.
    void PSet(int x, int y, std::uint32_t colour) {
        const PixelBuffer buffer = Buffer();
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(buffer.width) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(buffer.height))
            return;
        buffer.pixels[y * buffer.stride + x] = colour | buffer.filler;
        RowsDrawn(y, 1);
    }
};

}  // namespace platform

#endif
