#include "control/machine_setup.h"

#include "control/display_modes.h"
#include "control/rom_loader.h"
#include "control/run_loop.h"
#include "hardware/memory_planes.h"
#include "hardware/tile_tables.h"

namespace emu {
namespace {

struct Cell {
    std::int16_t column, row;
};

// Video RAM runs down the columns of the playfield from the right, and along
// the two top and two bottom rows from the right; offsets that land outside the
// 28 columns go to the hidden cell.
Cell CellOfOffset(int offset) {
    const int lo = offset % 32, hi = offset / 32;
    int column = 29 - lo, row = 0;
    if (hi < 2) {
        row = 34 + hi;
    } else if (hi < 30) {
        column = 29 - hi;
        row = lo + 2;
    } else {
        row = hi - 30;
    }
    if (column < 0 || column >= pacmanhw::GridColumns)
        return {pacmanhw::HiddenColumn, pacmanhw::HiddenRow};
    return {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
}

void ClearFrame(pacmanhw::Frame& frame) {
    for (auto& column : frame) column.fill(0);
}

void ApplyMemoryMap(const drivers::GameDriver& driver) {
    for (const drivers::MemoryRegion& region : driver.MemoryMap.subspan(1))
        FillMemory(pacmanhw::AccessPlaneBase + region.Start, region.Length, region.AccessType);
}

void BuildTileMaps() {
    pacmanhw::TileTables& tiles = pacmanhw::Tiles;
    for (int offset = 0; offset < pacmanhw::VideoOffsets; ++offset) {
        const Cell cell = CellOfOffset(offset);
        tiles.TileColumn[offset] = cell.column;
        tiles.TileRow[offset] = cell.row;
        tiles.TileAt[cell.column][cell.row] = static_cast<std::int16_t>(offset);
    }
}

}  // namespace

void SetupMachine(const drivers::GameDriver& driver) {
    ClearFrame(pacmanhw::Frames.ComposedFrame);
    ClearFrame(pacmanhw::Frames.ShownFrame);
    ApplyMemoryMap(driver);
    // Cleared before the layout's event pump, so a stop handled there stands.
    State().StopRequested = false;
    LayoutDisplay();
    BuildTileMaps();
}

}  // namespace emu
