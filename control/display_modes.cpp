// The two display modes: the picture in the main window at 32, 32, or centred
// on a window covering the display, at double size with scan lines.
#include "control/display_modes.h"

#include <algorithm>

#include "control/display_layout.h"
#include "control/keyboard.h"
#include "control/run_loop.h"
#include "control/services.h"
#include "drivers/describe_driver.h"
#include "hardware/screen_renderer.h"

namespace emu {
namespace {

std::int16_t Mode = 0;  // 0 windowed, 1 full screen
// The scan-line setting the full-screen picture was last laid out for.
std::uint8_t LaidOutScanLines = 0;
int Scale = 0;  // the view scale: 0 lays the display out as the board's pixels are

}  // namespace

std::int16_t FullScreen() {
    return Mode;
}

void SetViewScale(int scale) {
    Scale = std::clamp(scale, 0, MaxViewScale);
}

int ViewScale() {
    return Scale;
}

void ResetDisplayMode() {
    Mode = 0;
    LaidOutScanLines = 0;
    Scale = 0;
}

void ToggleFullScreen() {
    ReleaseHeldKeys();  // the keyboard moves to the other window
    Mode = Mode == 0 ? 1 : 0;
    LayoutDisplay();
    pacmanhw::ForceFullRedraw();
}

void LayoutDisplay() {
    platform::WindowSystem& windows = *Services().windows;
    const drivers::GameDriver& driver = drivers::CurrentDriver();
    const bool full = Mode != 0;
    const platform::Window shown = full ? platform::Window::FullScreen : platform::Window::Main;
    const platform::Window other = full ? platform::Window::Main : platform::Window::FullScreen;
    platform::PictureSurface& picture = windows.Surface(Mode);

    windows.HideWindow(other);
    picture.Clear();
    windows.ShowWindow(shown);
    windows.PumpEvents();
    if (full) windows.PlaceWindow(shown, 0, 0, windows.DisplayWidth(), windows.DisplayHeight());
    picture.Clear();
    LaidOutScanLines = Settings().ScanLines;
    const PictureLayout layout = LayOutPicture(
        {full, Settings().ScanLines != 0, Scale, windows.DisplayWidth(), windows.DisplayHeight(),
         windows.DevicePixelRatio(), driver.ScreenWidth, driver.ScreenHeight});
    picture.Resize(layout.gridWidth, layout.gridHeight);
    picture.Place(layout.placement);
    if (State().EmulationRunning) picture.Show();
}

// Scan lines switched while the full-screen picture shows change its renderer
// and its size: it is laid out and painted anew, as a switch of display mode does.
void FollowScanLineSetting() {
    if (Mode == 0 || Settings().ScanLines == LaidOutScanLines) return;
    LayoutDisplay();
    pacmanhw::ForceFullRedraw();
}

}  // namespace emu
