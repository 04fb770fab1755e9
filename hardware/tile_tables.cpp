// The tile maps and frame buffers shared by the write handler, the machine
// setup and the renderers; rebuilt at every game start.
#include "hardware/tile_tables.h"

namespace pacmanhw {

TileTables Tiles{};
FrameBuffer Frames{};

}  // namespace pacmanhw
