// Board state outside memory: held keys, the two interrupt latches, the
// first-draw gate and the running driver's palettes.
#include "hardware/board_state.h"

#include "hardware/tile_tables.h"

namespace pacmanhw {

namespace {
// Until a driver is described every colour is black, so nothing is drawn.
constexpr PaletteTable BlackPalettes{};
}  // namespace

InputState Input{};
BoardLatches Latches{};
bool ScreenReady = false;
const PaletteTable* Palette = &BlackPalettes;

void ResetBoardState() {
    Input = {};
    Latches = {};
    ScreenReady = false;
    Palette = &BlackPalettes;
}

void UsePalettes(const PaletteTable* palettes) {
    Palette = palettes;
    ForgetComposedTiles();
}

}  // namespace pacmanhw
