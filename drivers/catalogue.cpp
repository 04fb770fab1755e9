// The Play menu's drivers in menu order, and the look-up by module name.
#include "drivers/catalogue.h"

#include <array>
#include <stdexcept>
#include <string>

#include "drivers/modules.h"

namespace drivers {

namespace {

constexpr std::array<const GameDriver*, DriverCount> Catalogue{
    &pacman::Driver,   &pacmanx::Driver, &pacmanm::Driver, &pacplusx::Driver,  &puckmanx::Driver,
    &mspacman::Driver, &hangly::Driver,  &hanglyx::Driver, &boardtest::Driver,
};

}  // namespace

const GameDriver& DriverAt(int index) {
    if (index < 0 || index >= DriverCount) {
        throw std::out_of_range("no driver at menu index " + std::to_string(index));
    }
    return *Catalogue[static_cast<std::size_t>(index)];
}

std::optional<int> FindDriver(std::string_view moduleName) {
    for (const GameDriver* driver : Catalogue) {
        if (driver->ModuleName == moduleName) return driver->MenuIndex;
    }
    return std::nullopt;
}

}  // namespace drivers
