// The two display modes: 0 windowed, 1 full screen.
#ifndef VELBOR_CONTROL_DISPLAY_MODES_H
#define VELBOR_CONTROL_DISPLAY_MODES_H

#include <cstdint>

namespace emu {

void ToggleFullScreen();
void LayoutDisplay();
std::int16_t FullScreen();

// Before a frame is drawn: a scan-line setting changed while in full screen
// lays the display out again and repaints the whole picture.
void FollowScanLineSetting();

// Whole-number scaling, set once from the command line: 0 (the start) lays the
// display out as the board's pixels are; 1 to MaxViewScale shows full screen at
// the largest whole factor that fits.
void SetViewScale(int scale);
int ViewScale();

// Back to the windowed mode of program start and no view scale, without
// touching any window.
void ResetDisplayMode();

}  // namespace emu

#endif
