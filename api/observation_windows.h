// The window system of a research board: no window, a picture surface in
// memory whose rows are turned into red, green and blue bytes once asked for,
// and an event pump that does nothing. Each board has its own.
#ifndef VELBOR_API_OBSERVATION_WINDOWS_H
#define VELBOR_API_OBSERVATION_WINDOWS_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace velbor_api {

constexpr int PictureWidth = 224, PictureHeight = 288;

// The board's picture surface. It keeps no pixels: the picture is read off
// the board's shown frame, so the renderers, given a grid no pixel wide, only
// say which rows they drew, and those are noted until taken.
class ObservationSurface final : public platform::PictureSurface {
  public:
    ObservationSurface();

    void Clear() override { RowsDrawn(0, height_); }
    void Resize(int width, int height) override;
    void Place(const platform::Placement&) override {}
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    bool Visible() const override { return visible_; }
    platform::PixelBuffer Buffer() override { return {nullptr, 0, height_, 0}; }
    void RowsDrawn(int first, int count) override;

    // Whether row y (0 .. PictureHeight - 1) was drawn since last asked.
    bool TakeRowDrawn(int y);

  private:
    std::vector<std::uint8_t> drawn_;  // per row: drawn since the last conversion
    int height_ = 0;
    bool visible_ = false;
};

class ObservationWindows final : public platform::WindowSystem {
  public:
    void PumpEvents() override {}
    platform::PictureSurface& Surface(int index) override { return surfaces_[index == 0 ? 0 : 1]; }
    ObservationSurface& Picture() { return surfaces_[0]; }

    void ShowWindow(platform::Window window) override { visible_[Slot(window)] = true; }
    void HideWindow(platform::Window window) override { visible_[Slot(window)] = false; }
    bool WindowVisible(platform::Window window) const override { return visible_[Slot(window)]; }
    void PlaceWindow(platform::Window, int, int, int, int) override {}
    int DisplayWidth() const override { return 1024; }
    int DisplayHeight() const override { return 768; }
    void SetCaption(const std::string&) override {}
    void SetPlayItemsEnabled(bool) override {}
    void SetStopEmulationEnabled(bool) override {}

  private:
    static int Slot(platform::Window window) { return window == platform::Window::Main ? 0 : 1; }

    std::array<ObservationSurface, 2> surfaces_;
    std::array<bool, 2> visible_{true, false};
};

}  // namespace velbor_api

#endif
