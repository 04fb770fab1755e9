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

// Back to the windowed mode of program start, without touching any window.
void ResetDisplayMode();

}  // namespace emu

#endif
