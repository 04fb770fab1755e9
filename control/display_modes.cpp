// The two display modes: the picture in the main window at 32, 32, or centred
// on a window covering the display, at double size with scan lines.
#include "control/display_modes.h"

#include <algorithm>

#include "control/display_layout.h"
#include "control/machine.h"

namespace emu {

void Machine::SetViewScale(int scale) {
    display_.Scale = std::clamp(scale, 0, MaxViewScale);
}

void Machine::ToggleFullScreen() {
    ReleaseHeldKeys();  // the keyboard moves to the other window
    display_.Mode = display_.Mode == 0 ? 1 : 0;
    LayoutDisplay();
    board_->ForceFullRedraw();
}

void Machine::LayoutDisplay() {
    platform::WindowSystem& windows = *services_.windows;
    const bool full = display_.Mode != 0;
    const platform::Window shown = full ? platform::Window::FullScreen : platform::Window::Main;
    const platform::Window other = full ? platform::Window::Main : platform::Window::FullScreen;
    platform::PictureSurface& picture = windows.Surface(display_.Mode);

    windows.HideWindow(other);
    picture.Clear();
    windows.ShowWindow(shown);
    windows.PumpEvents();
    if (full) windows.PlaceWindow(shown, 0, 0, windows.DisplayWidth(), windows.DisplayHeight());
    picture.Clear();
    display_.LaidOutScanLines = settings_.ScanLines;
    const PictureLayout layout = LayOutPicture(
        {full, settings_.ScanLines, display_.Scale, windows.DisplayWidth(), windows.DisplayHeight(),
         windows.DevicePixelRatio(), driver_->ScreenWidth, driver_->ScreenHeight});
    picture.Resize(layout.gridWidth, layout.gridHeight);
    picture.Place(layout.placement);
    if (run_.EmulationRunning) picture.Show();
}

// Scan lines switched while the full-screen picture shows change its renderer
// and its size: it is laid out and painted anew, as a switch of display mode does.
void Machine::FollowScanLineSetting() {
    if (display_.Mode == 0 || settings_.ScanLines == display_.LaidOutScanLines) return;
    LayoutDisplay();
    board_->ForceFullRedraw();
}

}  // namespace emu
