// A picture surface without a window: a width x height buffer of 0x00BBGGRR
// pixels that keeps everything drawn on it, for screenshots and tests.
#ifndef VELBOR_PLATFORM_HEADLESS_IMAGE_SURFACE_H
#define VELBOR_PLATFORM_HEADLESS_IMAGE_SURFACE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/picture_surface.h"

namespace headless {

class ImageSurface final : public platform::PictureSurface {
  public:
    void Clear() override;
    // A new size starts a black buffer of that size; the same size keeps the pixels.
    void SetGeometry(double left, double top, double width, double height) override;
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    bool Visible() const override { return visible_; }
    void PSet(float x, float y, std::uint32_t colour) override;

    double Left() const { return left_; }
    double Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // 0 outside the surface.
    std::uint32_t Pixel(int x, int y) const;
    // Row by row, Width() pixels per row.
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    double left_ = 0, top_ = 0;
    int width_ = 0, height_ = 0;
    bool visible_ = false;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace headless

#endif
