// A picture surface: a grid of pixels inside a window that is drawn on one
// pixel at a time and keeps every pixel until it is drawn again or cleared.
// The grid's size (the board's 224 x 288, or 448 x 576 with scan lines) is set
// apart from where and how large the window shows it.
#ifndef VELBOR_PLATFORM_PICTURE_SURFACE_H
#define VELBOR_PLATFORM_PICTURE_SURFACE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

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

    class Pen;

    // One pixel, colour 0x00BBGGRR; points outside the grid are ignored. A
    // surface that keeps its grid in memory takes the store here, without a call.
    void PSet(int x, int y, std::uint32_t colour);
    // PSet for a caller about to set many pixels: a pen that stores straight
    // into the grid's rows, with the grid's fields held by the pen, so that no
    // pixel's store makes them be read again. Empty when the surface keeps no
    // rows in memory. Good until the grid is resized.
    std::optional<Pen> TakePen();

  protected:
    // The grid in memory, row by row, stride pixels apart; filler is or-ed into
    // every stored colour (the alpha byte of an image format that wants one).
    void AttachRows(std::uint32_t* rows, int width, int height, std::size_t stride,
                    std::uint32_t filler = 0) {
        rowsAttached_ = rows != nullptr;
        width_ = width;
        height_ = height;
        filler_ = filler;
        rowStarts_.resize(static_cast<std::size_t>(height));
        for (std::size_t y = 0; y < rowStarts_.size(); ++y) rowStarts_[y] = rows + y * stride;
    }
    // Whether PSet has stored a pixel since the last call.
    bool TakeDrawn() {
        const bool drawn = drawn_;
        drawn_ = false;
        return drawn;
    }
    // The pixel of a surface without rows in memory.
    virtual void Plot(int, int, std::uint32_t) {}

  private:
    bool rowsAttached_ = false;
    std::vector<std::uint32_t*> rowStarts_;  // where each row of the grid begins
    int width_ = 0, height_ = 0;
    std::uint32_t filler_ = 0;
    bool drawn_ = false;
};

class PictureSurface::Pen {
  public:
    // As the surface's PSet: points outside the grid are ignored.
    void PSet(int x, int y, std::uint32_t colour) const {
        if (static_cast<unsigned>(x) >= width_ || static_cast<unsigned>(y) >= height_) return;
        rowStarts_[y][x] = colour | filler_;
        *drawn_ = true;
    }

  private:
    friend class PictureSurface;
    std::uint32_t* const* rowStarts_;
    std::uint32_t filler_;
    bool* drawn_;
    unsigned width_, height_;
};

inline std::optional<PictureSurface::Pen> PictureSurface::TakePen() {
    if (!rowsAttached_) return std::nullopt;
    Pen pen;
    pen.rowStarts_ = rowStarts_.data();
    pen.filler_ = filler_;
    pen.drawn_ = &drawn_;
    pen.width_ = static_cast<unsigned>(width_);
    pen.height_ = static_cast<unsigned>(height_);
    return pen;
}

inline void PictureSurface::PSet(int x, int y, std::uint32_t colour) {
    if (const auto pen = TakePen()) return pen->PSet(x, y, colour);
    Plot(x, y, colour);
}

}  // namespace platform

#endif
