// The two display modes, 0 windowed and 1 full screen, and whole-number
// scaling (Machine's ToggleFullScreen, LayoutDisplay, FollowScanLineSetting,
// SetViewScale).
#ifndef VELBOR_CONTROL_DISPLAY_MODES_H
#define VELBOR_CONTROL_DISPLAY_MODES_H

#include <cstdint>

namespace emu {

struct DisplayMode {
    std::int16_t Mode = 0;  // 0 windowed, 1 full screen
    // The scan-line setting the full-screen picture was last laid out for.
    bool LaidOutScanLines = false;
    // The view scale: 0 lays the display out as the board's pixels are; 1 to
    // MaxViewScale shows full screen at the largest whole factor that fits.
    int Scale = 0;
    bool operator==(const DisplayMode&) const = default;
};

}  // namespace emu

#endif
