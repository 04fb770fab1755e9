// The tile maps and frame buffers shared by the write handler, the machine
// setup and the renderers; rebuilt at every game start.
#include "hardware/tile_tables.h"

namespace pacmanhw {

TileTables Tiles{};
FrameBuffer Frames{};

void ForgetComposedTiles() {
    Tiles.ComposedKeys.fill(0);
    for (int column = 0; column < CellColumns; ++column) {
        for (int row = 0; row < CellRows; ++row) {
            std::uint16_t& composed = CellAt(Tiles.ComposedTile, column, row);
            if (composed == 0) continue;
            composed = 0;
            Tiles.TileDirty[static_cast<std::size_t>(Tiles.TileAt[column][row])] = true;
        }
    }
}

}  // namespace pacmanhw
