// A picture surface without a window: a width x height grid of 0x00BBGGRR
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
    void Resize(int width, int height) override;
    void Place(const platform::Placement& placement) override { placement_ = placement; }
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    bool Visible() const override { return visible_; }
    platform::PixelBuffer Buffer() override { return {pixels_.data(), width_, height_, width_}; }

    const platform::Placement& Placement() const { return placement_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // 0 outside the grid.
    std::uint32_t Pixel(int x, int y) const;
    // Row by row, Width() pixels per row.
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

  private:
    platform::Placement placement_;
    int width_ = 0, height_ = 0;
    bool visible_ = false;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace headless

#endif
