#include "platform/headless/image_surface.h"

#include <algorithm>
#include <cmath>

namespace headless {

void ImageSurface::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0u);
}

void ImageSurface::SetGeometry(double left, double top, double width, double height) {
    left_ = left;
    top_ = top;
    const int newWidth = std::max(0, static_cast<int>(std::lround(width)));
    const int newHeight = std::max(0, static_cast<int>(std::lround(height)));
    if (newWidth == width_ && newHeight == height_) return;
    width_ = newWidth;
    height_ = newHeight;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0u);
}

void ImageSurface::PSet(float x, float y, std::uint32_t colour) {
    // Written so that NaN fails the tests too.
    if (!(x >= 0.0f && x < static_cast<float>(width_) && y >= 0.0f &&
          y < static_cast<float>(height_)))
        return;
    pixels_[Index(static_cast<int>(x), static_cast<int>(y))] = colour;
}

std::uint32_t ImageSurface::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[Index(x, y)];
}

}  // namespace headless
