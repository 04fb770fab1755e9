// The nine drivers of the Play menu, by menu index: the eight games, then
// the bundled board test.
#ifndef VELBOR_DRIVERS_CATALOGUE_H
#define VELBOR_DRIVERS_CATALOGUE_H

#include <optional>
#include <string_view>

#include "drivers/game_driver.h"

namespace drivers {

constexpr int DriverCount = 9;

// index 0..DriverCount-1
const GameDriver& DriverAt(int index);

// The menu index of a driver module ("pacman", "mspacman", ...), if there is one.
std::optional<int> FindDriver(std::string_view moduleName);

}  // namespace drivers

#endif
