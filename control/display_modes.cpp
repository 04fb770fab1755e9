// The two display modes: the picture in the main window at 32, 32, or centred
// on a window covering the display, at double size with scan lines.
#include "control/display_modes.h"

#include "control/keyboard.h"
#include "control/run_loop.h"
#include "control/services.h"
#include "drivers/describe_driver.h"
#include "hardware/screen_renderer.h"

namespace emu {
namespace {

constexpr double WindowedLeft = 32, WindowedTop = 32;

std::int16_t Mode = 0;  // 0 windowed, 1 full screen
// The scan-line setting the full-screen picture was last laid out for.
std::uint8_t LaidOutScanLines = 0;

}  // namespace

std::int16_t FullScreen() {
    return Mode;
}

void ResetDisplayMode() {
    Mode = 0;
    LaidOutScanLines = 0;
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
    const double scale = full ? Settings().ScanLines + 1 : 1;
    const double width = scale * driver.ScreenWidth, height = scale * driver.ScreenHeight;
    if (full)
        picture.SetGeometry((windows.DisplayWidth() - width) / 2,
                            (windows.DisplayHeight() - height) / 2, width, height);
    else
        picture.SetGeometry(WindowedLeft, WindowedTop, width, height);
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
