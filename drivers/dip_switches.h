// The DIP switches of each game: the byte the board reads at 0x5080, split
// into named switches with named choices, and the default byte the board has
// always started with (pacmanhw::DefaultDipSwitches, 0xC9: one coin one
// credit, three lives, bonus at 10,000, normal difficulty, normal names).
//
// Source: the games' public operator manuals and Chris Lomont's Pac-Man
// Emulation Guide (2008), as gathered in the project's memory-map notes; not
// checked here on the games themselves. The "Ms." sequel reads the same byte
// but its bit 7 is believed unused, so it has no ghost-names switch. The
// board-test program shows the whole byte and starts a round with the lives
// it gives.
#ifndef VELBOR_DRIVERS_DIP_SWITCHES_H
#define VELBOR_DRIVERS_DIP_SWITCHES_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "drivers/game_driver.h"

namespace drivers {

struct DipChoice {
    std::string_view Name;  // as --dip and the settings file give it
    std::string_view Caption;
    std::uint8_t Bits;  // the switch's bits for this choice
};

struct DipSwitch {
    std::string_view Name;
    std::string_view Caption;
    std::uint8_t Mask;  // the bits of the byte it sets
    std::span<const DipChoice> Choices;
};

// The switches of a driver module, in the order the dialog shows them; none
// for a module without a table.
std::span<const DipSwitch> DipSwitchesOf(std::string_view moduleName);

// A switch or choice by name, in any letter case; nullptr when there is none.
const DipSwitch* FindDipSwitch(std::span<const DipSwitch> switches, std::string_view name);
const DipChoice* FindDipChoice(const DipSwitch& dip, std::string_view name);

// The choice the byte sets on a switch; nullptr when its bits match none.
const DipChoice* ChoiceOf(const DipSwitch& dip, std::uint8_t byte);
constexpr std::uint8_t WithChoice(std::uint8_t byte, const DipSwitch& dip,
                                  const DipChoice& choice) {
    return static_cast<std::uint8_t>((byte & ~dip.Mask) | (choice.Bits & dip.Mask));
}

// A "NAME=VALUE" setting applied to byte; nothing, with error set to one line
// naming the problem, when the game has no such switch or the switch no such
// choice.
std::optional<std::uint8_t> ApplyDipSetting(const GameDriver& driver, std::uint8_t byte,
                                            std::string_view setting, std::string& error);

// The game's switches and their choices, for --dip help; the default marked.
std::string DipSwitchHelp(const GameDriver& driver);

}  // namespace drivers

#endif
