// The window system without windows: two image surfaces, the visibility and
// placement of the two windows, the caption and menu states as last set, and an
// event pump that runs whatever the front end or test hooks into it.
#ifndef VELBOR_PLATFORM_HEADLESS_HEADLESS_WINDOW_SYSTEM_H
#define VELBOR_PLATFORM_HEADLESS_HEADLESS_WINDOW_SYSTEM_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/headless/image_surface.h"
#include "platform/window_system.h"

namespace headless {

struct WindowPlace {
    int left = 0, top = 0, width = 0, height = 0;
};

class HeadlessWindowSystem final : public platform::WindowSystem {
  public:
    HeadlessWindowSystem();

    // Runs the pump hook, if one is set; this is where scripted input happens.
    void PumpEvents() override;
    platform::PictureSurface& Surface(int index) override;

    void ShowWindow(platform::Window window) override;
    void HideWindow(platform::Window window) override;
    bool WindowVisible(platform::Window window) const override;
    void PlaceWindow(platform::Window window, int left, int top, int width, int height) override;
    int DisplayWidth() const override { return displayWidth_; }
    int DisplayHeight() const override { return displayHeight_; }

    void SetCaption(const std::string& caption) override { caption_ = caption; }
    void SetPlayItemsEnabled(bool enabled) override { playItemsEnabled_ = enabled; }
    void SetStopEmulationEnabled(bool enabled) override { stopEmulationEnabled_ = enabled; }

    // What tests and the front end read or set.
    void SetPumpHook(std::function<void()> hook) { pumpHook_ = std::move(hook); }
    void SetDisplaySize(int width, int height);
    ImageSurface& Image(int index);
    WindowPlace Place(platform::Window window) const;
    const std::string& Caption() const { return caption_; }
    bool PlayItemsEnabled() const { return playItemsEnabled_; }
    bool StopEmulationEnabled() const { return stopEmulationEnabled_; }
    std::int64_t PumpCount() const { return pumpCount_; }

  private:
    std::array<ImageSurface, 2> surfaces_;
    std::array<bool, 2> windowVisible_{true, false};  // the main window is shown at start-up
    std::array<WindowPlace, 2> windowPlace_{};
    int displayWidth_ = 1024, displayHeight_ = 768;
    std::string caption_;
    bool playItemsEnabled_ = true;
    bool stopEmulationEnabled_ = false;
    std::int64_t pumpCount_ = 0;
    std::function<void()> pumpHook_;
};

}  // namespace headless

#endif
