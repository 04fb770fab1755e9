// The window system over Qt widgets: the main and full-screen windows, their
// pictures, the menu items a run switches, and the event pump.
#ifndef VELBOR_PLATFORM_QT_QT_WINDOW_SYSTEM_H
#define VELBOR_PLATFORM_QT_QT_WINDOW_SYSTEM_H

#include <QAction>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <optional>
#include <span>

#include "platform/qt/picture_widget.h"
#include "platform/window_system.h"

namespace qtplatform {

struct WindowSet {
    QWidget* mainWindow;
    PictureWidget* mainPicture;
    QWidget* fullScreenWindow;
    PictureWidget* fullScreenPicture;
    std::span<QAction* const> playItems;
    QAction* stopEmulationItem;
};

class QtWindowSystem final : public platform::WindowSystem {
  public:
    explicit QtWindowSystem(const WindowSet& windows) : windows_(windows) {}

    // Asks both pictures for their repaint, then QCoreApplication::processEvents().
    void PumpEvents() override;
    platform::PictureSurface& Surface(int index) override;

    // The full-screen window is shown full screen on the main window's screen.
    void ShowWindow(platform::Window window) override;
    void HideWindow(platform::Window window) override;
    bool WindowVisible(platform::Window window) const override;
    void PlaceWindow(platform::Window window, int left, int top, int width, int height) override;
    // The size of the main window's screen, unless a size was set with
    // OverrideDisplaySize.
    int DisplayWidth() const override { return DisplaySize().width(); }
    int DisplayHeight() const override { return DisplaySize().height(); }
    // The main window's screen's.
    double DevicePixelRatio() const override;

    void SetCaption(const std::string& caption) override;
    void SetPlayItemsEnabled(bool enabled) override;
    void SetStopEmulationEnabled(bool enabled) override;

    // Lets tests lay the display out for a screen they choose.
    void OverrideDisplaySize(std::optional<QSize> size) { displaySize_ = size; }

  private:
    QWidget& WindowOf(platform::Window window) const;
    QSize DisplaySize() const;
    QScreen* MainScreen() const;

    WindowSet windows_;
    std::optional<QSize> displaySize_;
};

}  // namespace qtplatform

#endif
