// Installs a driver for a run: fresh, zeroed tile tables, its palettes for the
// renderers, and the record the setup, loader and hi-score store read.
#include "drivers/describe_driver.h"

#include "drivers/modules.h"
#include "hardware/board_state.h"
#include "hardware/tile_tables.h"

namespace drivers {

namespace {
const GameDriver* Current = &pacman::Driver;
}  // namespace

void DescribeDriver(const GameDriver& driver) {
    pacmanhw::Tiles = {};
    Current = &driver;
    pacmanhw::UsePalettes(driver.Palette);
}

const GameDriver& CurrentDriver() {
    return *Current;
}

}  // namespace drivers
