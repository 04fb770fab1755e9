// The nine driver modules, the eight games and the board test, one record
// each; the catalogue lists them by menu index.
#ifndef VELBOR_DRIVERS_MODULES_H
#define VELBOR_DRIVERS_MODULES_H

#include "drivers/game_driver.h"

namespace drivers {

namespace pacman {
extern const GameDriver Driver;
}
namespace pacmanx {
extern const GameDriver Driver;
}
namespace pacmanm {
extern const GameDriver Driver;
}
namespace pacplusx {
extern const GameDriver Driver;
}
namespace puckmanx {
extern const GameDriver Driver;
}
namespace mspacman {
extern const GameDriver Driver;
}
namespace hangly {
extern const GameDriver Driver;
}
namespace hanglyx {
extern const GameDriver Driver;
}
namespace boardtest {
extern const GameDriver Driver;
}

}  // namespace drivers

#endif
