// What the desktop program starts with: the player's kept settings, each
// overridden for this run alone by the command line. With neither, the
// program starts throttled (60 frames a second, with sound): a game run at
// hundreds of times its speed cannot be played. The headless front end keeps
// no settings and stays unthrottled unless --throttle is given.
#ifndef VELBOR_APP_START_SETTINGS_H
#define VELBOR_APP_START_SETTINGS_H

#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "drivers/game_driver.h"
#include "ui/kept_settings.h"

namespace app {

struct StartSettings {
    bool throttle = true;
    bool sound = true;
    bool fullScreen = false;
    int scale = 0;  // 1-8, or 0 with scaleToFit or for the board's own pixels
    bool scaleToFit = false;
    bool eightWay = false;
    bool operator==(const StartSettings&) const = default;
};

StartSettings DesktopStart(const ui::KeptSettings& kept, const CommandLine& commandLine);

// Whether the headless run is throttled: only when --throttle asks.
bool HeadlessThrottle(const CommandLine& commandLine);

// The byte the game's runs read at 0x5080: start with the --dip settings
// applied in order (the command line checked them already).
std::uint8_t DipSwitchesForRun(std::uint8_t start, const drivers::GameDriver& driver,
                               const std::vector<std::string>& settings);

}  // namespace app

#endif
