// The windows the emulation talks to: the main window, the full-screen window,
// their two picture surfaces, the menu items a run switches, and the event pump.
#ifndef VELBOR_PLATFORM_WINDOW_SYSTEM_H
#define VELBOR_PLATFORM_WINDOW_SYSTEM_H

#include <string>

#include "platform/picture_surface.h"

namespace platform {

enum class Window { Main, FullScreen };

class WindowSystem {
  public:
    virtual ~WindowSystem() = default;

    // Dispatches every pending window event, then returns.
    virtual void PumpEvents() = 0;

    // Surfaces[0]: the main window's p_Screen; Surfaces[1]: the full-screen window's.
    virtual PictureSurface& Surface(int index) = 0;

    virtual void ShowWindow(Window window) = 0;
    virtual void HideWindow(Window window) = 0;
    virtual bool WindowVisible(Window window) const = 0;
    virtual void PlaceWindow(Window window, int left, int top, int width, int height) = 0;
    virtual int DisplayWidth() const = 0;
    virtual int DisplayHeight() const = 0;
    // Device pixels per window pixel.
    virtual double DevicePixelRatio() const { return 1; }

    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetPlayItemsEnabled(bool enabled) = 0;
    virtual void SetStopEmulationEnabled(bool enabled) = 0;
};

}  // namespace platform

#endif
