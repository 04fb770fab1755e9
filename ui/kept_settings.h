// What a player sets and keeps from one start to the next, in
// $XDG_CONFIG_HOME/velbor/velbor.ini (~/.config when unset) through the INI
// store: the window's scale, full screen, the throttle, sound, volume and
// mute, the pads' 4 or 8 ways, the game keys' bindings and each game's DIP
// switches. A value that is corrupt or unknown is passed over with one line on
// stderr and its default used; the command line overrides a kept value for
// one run without changing it.
//
//   [Play]                       [Keys]                [DipSwitches.pacman]
//   Scale=auto (or 1-8, none)    Coin=3,5              Coinage=1coin1credit
//   FullScreen=no                Start1=1              Lives=3
//   Throttle=yes                 Start2=2              Bonus=10000
//   Sound=yes                    Up=Up ... Right=Right Difficulty=normal
//   Volume=100 (0-100)                                 GhostNames=normal
//   Muted=no
//   Pad=4-way (or 8-way)
#ifndef VELBOR_UI_KEPT_SETTINGS_H
#define VELBOR_UI_KEPT_SETTINGS_H

#include <cstdint>
#include <map>
#include <string>

#include "control/machine.h"
#include "platform/settings_store.h"
#include "ui/key_bindings.h"

namespace ui {

// The application name of the kept settings' file: velbor/velbor.ini.
constexpr const char* KeptApplication = "velbor";

struct KeptSettings {
    int scale = 0;  // 1-8; 0: none (the board's own pixels)
    bool scaleToFit = false;
    bool fullScreen = false;
    bool throttle = true;
    bool sound = true;
    int volume = 100;
    bool muted = false;
    bool eightWay = false;
    KeyBindings keys = DefaultBindings();
    // By driver module; a game missing here has the board's default byte.
    std::map<std::string, std::uint8_t> dipSwitches;

    std::uint8_t DipSwitchesOf(const std::string& module) const;
    bool operator==(const KeptSettings&) const = default;
};

// The kept settings in the store, each bad value named on stderr.
KeptSettings ReadKeptSettings(platform::SettingsStore& store);
// Every setting into the store; the caller flushes it.
void WriteKeptSettings(platform::SettingsStore& store, const KeptSettings& kept);

// The kept settings together with the store they live in: what the menus'
// dialogs and the volume keys change is written at once.
class KeptSettingsFile {
  public:
    explicit KeptSettingsFile(platform::SettingsStore& store)
        : store_(store), settings_(ReadKeptSettings(store)) {}
    const KeptSettings& Settings() const { return settings_; }
    // Keeps the settings; false with the reason on stderr when the file cannot be written.
    bool Keep(const KeptSettings& settings);

  private:
    platform::SettingsStore& store_;
    KeptSettings settings_;
};

// The bindings and every game's DIP switches on the machine.
void ApplyToMachine(const KeptSettings& kept, emu::Machine& machine);

}  // namespace ui

#endif
