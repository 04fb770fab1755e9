// Board state outside memory: the keys held on the control panel, the two
// latches the write handler keeps for the run loop, the first-draw gate the
// renderers obey, and the palette of the running driver.
#ifndef VELBOR_HARDWARE_BOARD_STATE_H
#define VELBOR_HARDWARE_BOARD_STATE_H

#include <cstdint>

#include "hardware/palette_table.h"

namespace pacmanhw {

// True while the key is held; written by the key handlers only.
struct InputState {
    bool Key1, Key2, Key3, Key4, KeyCtrl, KeyUp, KeyDown, KeyLeft, KeyRight, KeyT;
};

struct BoardLatches {
    std::uint8_t InterruptEnable;  // last value written to 0x5000; survives between runs
    std::uint8_t InterruptVector;  // last value written to ports/addresses 0-2
};

extern InputState Input;
extern BoardLatches Latches;
extern bool ScreenReady;             // while false the renderers draw nothing
extern const PaletteTable* Palette;  // the running driver's palettes

// No key held, both latches 0, the gate closed and every colour black, as at power-on.
void ResetBoardState();

// Installs the running driver's palettes; composed cells are composed anew in them.
void UsePalettes(const PaletteTable* palettes);

}  // namespace pacmanhw

#endif
