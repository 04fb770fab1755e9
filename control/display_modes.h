// Whole-number scaling of the display modes: set once from the command line.
#ifndef VELBOR_CONTROL_DISPLAY_MODES_H
#define VELBOR_CONTROL_DISPLAY_MODES_H

namespace emu {

// 0 (the start) lays the display out as the board's pixels are; 1 to
// MaxViewScale shows full screen at the largest whole factor that fits.
void SetViewScale(int scale);
int ViewScale();
// Back to the start: windowed, no view scale.
void ResetDisplayModes();

}  // namespace emu

#endif
