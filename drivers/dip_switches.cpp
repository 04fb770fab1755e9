// The switch tables, one row per switch as the operator manuals list them
// (see dip_switches.h for the source), and the look-ups over them.
#include "drivers/dip_switches.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "hardware/board.h"

namespace drivers {
namespace {

// Bits 0-1.
constexpr std::array<DipChoice, 4> Coinage{{
    {"free", "Free play", 0x00},
    {"1coin1credit", "1 coin 1 credit", 0x01},
    {"1coin2credits", "1 coin 2 credits", 0x02},
    {"2coins1credit", "2 coins 1 credit", 0x03},
}};
// Bits 2-3.
constexpr std::array<DipChoice, 4> Lives{{
    {"1", "1", 0x00},
    {"2", "2", 0x04},
    {"3", "3", 0x08},
    {"5", "5", 0x0C},
}};
// Bits 4-5.
constexpr std::array<DipChoice, 4> Bonus{{
    {"10000", "10,000 points", 0x00},
    {"15000", "15,000 points", 0x10},
    {"20000", "20,000 points", 0x20},
    {"none", "None", 0x30},
}};
// Bit 6.
constexpr std::array<DipChoice, 2> Difficulty{{
    {"normal", "Normal", 0x40},
    {"hard", "Hard", 0x00},
}};
// Bit 7.
constexpr std::array<DipChoice, 2> GhostNames{{
    {"normal", "Normal", 0x80},
    {"alternate", "Alternate", 0x00},
}};

constexpr std::array<DipSwitch, 5> PacmanSwitches{{
    {"Coinage", "Coinage", 0x03, Coinage},
    {"Lives", "Lives", 0x0C, Lives},
    {"Bonus", "Bonus life at", 0x30, Bonus},
    {"Difficulty", "Difficulty", 0x40, Difficulty},
    {"GhostNames", "Ghost names", 0x80, GhostNames},
}};
// The "Ms." sequel: bit 7 believed unused, so left out.
constexpr std::span<const DipSwitch> MsPacmanSwitches{PacmanSwitches.data(), 4};

struct ModuleSwitches {
    std::string_view ModuleName;
    std::span<const DipSwitch> Switches;
};

constexpr std::array<ModuleSwitches, 9> Tables{{
    {"pacman", PacmanSwitches},
    {"pacmanx", PacmanSwitches},
    {"pacmanm", PacmanSwitches},
    {"pacplusx", PacmanSwitches},
    {"puckmanx", PacmanSwitches},
    {"mspacman", MsPacmanSwitches},
    {"hangly", PacmanSwitches},
    {"hanglyx", PacmanSwitches},
    {"boardtest", PacmanSwitches},
}};

// The default byte sets a listed choice on every switch.
constexpr bool DefaultIsAChoice(const DipSwitch& dip) {
    return std::any_of(dip.Choices.begin(), dip.Choices.end(), [&](const DipChoice& choice) {
        return (pacmanhw::DefaultDipSwitches & dip.Mask) == choice.Bits;
    });
}
static_assert(std::all_of(PacmanSwitches.begin(), PacmanSwitches.end(), DefaultIsAChoice),
              "the default byte sets a choice the table lacks");

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

template <class Rows>
std::string NamesOf(const Rows& rows) {
    std::string names;
    for (const auto& row : rows) names += (names.empty() ? "" : ", ") + std::string(row.Name);
    return names;
}

}  // namespace

std::span<const DipSwitch> DipSwitchesOf(std::string_view moduleName) {
    for (const ModuleSwitches& table : Tables)
        if (table.ModuleName == moduleName) return table.Switches;
    return {};
}

const DipSwitch* FindDipSwitch(std::span<const DipSwitch> switches, std::string_view name) {
    for (const DipSwitch& dip : switches)
        if (SameName(dip.Name, name)) return &dip;
    return nullptr;
}

const DipChoice* FindDipChoice(const DipSwitch& dip, std::string_view name) {
    for (const DipChoice& choice : dip.Choices)
        if (SameName(choice.Name, name)) return &choice;
    return nullptr;
}

const DipChoice* ChoiceOf(const DipSwitch& dip, std::uint8_t byte) {
    for (const DipChoice& choice : dip.Choices)
        if ((byte & dip.Mask) == choice.Bits) return &choice;
    return nullptr;
}

std::optional<std::uint8_t> ApplyDipSetting(const GameDriver& driver, std::uint8_t byte,
                                            std::string_view setting, std::string& error) {
    const std::string module(driver.ModuleName);
    const std::span<const DipSwitch> switches = DipSwitchesOf(driver.ModuleName);
    const auto equals = setting.find('=');
    if (equals == std::string_view::npos) {
        error = "--dip needs NAME=VALUE (see --dip help), not '" + std::string(setting) + "'";
        return std::nullopt;
    }
    const std::string_view name = setting.substr(0, equals), value = setting.substr(equals + 1);
    const DipSwitch* dip = FindDipSwitch(switches, name);
    if (!dip) {
        error = module + " has no DIP switch '" + std::string(name) + "' (" +
                (switches.empty() ? "it has none" : "one of " + NamesOf(switches)) + ")";
        return std::nullopt;
    }
    const DipChoice* choice = FindDipChoice(*dip, value);
    if (!choice) {
        error = "DIP switch " + std::string(dip->Name) + " of " + module + " has no setting '" +
                std::string(value) + "' (one of " + NamesOf(dip->Choices) + ")";
        return std::nullopt;
    }
    return WithChoice(byte, *dip, *choice);
}

std::string DipSwitchHelp(const GameDriver& driver) {
    const std::span<const DipSwitch> switches = DipSwitchesOf(driver.ModuleName);
    std::string text = std::string(driver.ModuleName) + " (" + std::string(driver.MenuCaption) +
                       "): " + (switches.empty() ? "no DIP switches\n" : "DIP switches\n");
    for (const DipSwitch& dip : switches) {
        text += "  " + std::string(dip.Name) + " (" + std::string(dip.Caption) + "):";
        const DipChoice* standard = ChoiceOf(dip, pacmanhw::DefaultDipSwitches);
        for (const DipChoice& choice : dip.Choices)
            text += " " + std::string(choice.Name) + (&choice == standard ? " (default)" : "");
        text += "\n";
    }
    return text;
}

}  // namespace drivers
