// Board state outside memory: the keys held on the control panel and the two
// latches the write handler keeps for the run loop.
#ifndef VELBOR_HARDWARE_BOARD_STATE_H
#define VELBOR_HARDWARE_BOARD_STATE_H

#include <cstdint>

#include "hardware/palette_table.h"

namespace pacmanhw {

// True while the key is held; written by the key handlers only.
struct InputState {
    bool Key1, Key2, Key3, Key4, KeyCtrl, KeyUp, KeyDown, KeyLeft, KeyRight, KeyT;
    bool operator==(const InputState&) const = default;
};

struct BoardLatches {
    std::uint8_t InterruptEnable;  // last value written to 0x5000; survives between runs
    std::uint8_t InterruptVector;  // last value written to ports/addresses 0-2
    bool operator==(const BoardLatches&) const = default;
};

// Until a driver is described every colour is black, so nothing is drawn.
inline constexpr PaletteTable BlackPalettes{};

}  // namespace pacmanhw

#endif
