#include "ui/kept_settings.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "control/display_layout.h"
#include "drivers/catalogue.h"
#include "drivers/dip_switches.h"
#include "hardware/board.h"
#include "platform/printable.h"

namespace ui {
namespace {

constexpr const char* PlaySection = "Play";
constexpr const char* KeysSection = "Keys";
constexpr const char* Missing = "\x01";  // no stored text can hold a control character

std::string DipSection(std::string_view module) {
    return "DipSwitches." + std::string(module);
}

void Warn(const std::string& section, const std::string& key, const std::string& value,
          const std::string& problem) {
    std::fprintf(stderr, "velbor: kept setting [%s] %s=%s %s; using the default\n", section.c_str(),
                 key.c_str(), platform::Printable(value).c_str(), problem.c_str());
}

std::optional<bool> Boolean(std::string_view text) {
    for (std::string_view yes : {"yes", "on", "true", "1"})
        if (text == yes) return true;
    for (std::string_view no : {"no", "off", "false", "0"})
        if (text == no) return false;
    return std::nullopt;
}

std::optional<int> Number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low ||
        value > high)
        return std::nullopt;
    return value;
}

// Reads one key: fine calls take with the text and return false for a bad value.
template <class Take>
void ReadValue(platform::SettingsStore& store, const std::string& section, const std::string& key,
               const char* expected, Take take) {
    const std::string text = store.Get(KeptApplication, section, key, Missing);
    if (text == Missing) return;
    if (!take(std::string_view(text))) Warn(section, key, text, std::string("is not ") + expected);
}

void ReadFlag(platform::SettingsStore& store, const char* key, bool& flag) {
    ReadValue(store, PlaySection, key, "yes or no", [&](std::string_view text) {
        const auto value = Boolean(text);
        if (value) flag = *value;
        return value.has_value();
    });
}

void ReadPlay(platform::SettingsStore& store, KeptSettings& kept) {
    ReadValue(store, PlaySection, "Scale", "auto, none or a whole number from 1 to 8",
              [&](std::string_view text) {
                  const auto scale = Number(text, 1, emu::MaxViewScale);
                  if (!scale && text != "auto" && text != "none") return false;
                  kept.scaleToFit = text == "auto";
                  kept.scale = scale.value_or(0);
                  return true;
              });
    ReadFlag(store, "FullScreen", kept.fullScreen);
    ReadFlag(store, "Throttle", kept.throttle);
    ReadFlag(store, "Sound", kept.sound);
    ReadValue(store, PlaySection, "Volume", "a whole number from 0 to 100",
              [&](std::string_view text) {
                  const auto volume = Number(text, 0, 100);
                  if (volume) kept.volume = *volume;
                  return volume.has_value();
              });
    ReadFlag(store, "Muted", kept.muted);
    ReadValue(store, PlaySection, "Pad", "4-way or 8-way", [&](std::string_view text) {
        if (text != "4-way" && text != "8-way") return false;
        kept.eightWay = text == "8-way";
        return true;
    });
}

// Each game key's list on its own; then the whole set, which must not clash.
void ReadKeys(platform::SettingsStore& store, KeptSettings& kept) {
    KeyBindings keys = kept.keys;
    for (std::size_t k = 0; k < emu::GameKeys.size(); ++k) {
        const std::string key(emu::GameKeys[k].name);
        const std::string text = store.Get(KeptApplication, KeysSection, key, Missing);
        if (text == Missing) continue;
        std::string error;
        if (auto codes = ParseKeyList(text, error))
            keys[k] = std::move(*codes);
        else
            Warn(KeysSection, key, text, "is refused: " + error);
    }
    if (const auto clash = BindingClash(keys)) {
        std::fprintf(stderr, "velbor: kept settings [Keys]: %s; using the default keys\n",
                     clash->c_str());
        return;
    }
    kept.keys = std::move(keys);
}

void ReadDipSwitches(platform::SettingsStore& store, KeptSettings& kept) {
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const drivers::GameDriver& driver = drivers::DriverAt(index);
        const std::string section = DipSection(driver.ModuleName);
        std::uint8_t byte = pacmanhw::DefaultDipSwitches;
        bool any = false;
        for (const drivers::DipSwitch& dip : drivers::DipSwitchesOf(driver.ModuleName)) {
            const std::string key(dip.Name);
            std::string names;
            for (const drivers::DipChoice& choice : dip.Choices)
                names += (names.empty() ? "" : ", ") + std::string(choice.Name);
            ReadValue(store, section, key, ("one of " + names).c_str(), [&](std::string_view text) {
                const drivers::DipChoice* choice = drivers::FindDipChoice(dip, text);
                if (choice) byte = drivers::WithChoice(byte, dip, *choice);
                any = any || choice;
                return choice != nullptr;
            });
        }
        if (any) kept.dipSwitches[std::string(driver.ModuleName)] = byte;
    }
}

}  // namespace

std::uint8_t KeptSettings::DipSwitchesOf(const std::string& module) const {
    const auto found = dipSwitches.find(module);
    return found == dipSwitches.end() ? pacmanhw::DefaultDipSwitches : found->second;
}

KeptSettings ReadKeptSettings(platform::SettingsStore& store) {
    KeptSettings kept;
    ReadPlay(store, kept);
    ReadKeys(store, kept);
    ReadDipSwitches(store, kept);
    return kept;
}

void WriteKeptSettings(platform::SettingsStore& store, const KeptSettings& kept) {
    const auto save = [&store](const std::string& section, std::string_view key,
                               const std::string& value) {
        store.Save(KeptApplication, section, std::string(key), value);
    };
    const auto yesNo = [](bool value) { return std::string(value ? "yes" : "no"); };
    save(PlaySection, "Scale",
         kept.scaleToFit  ? "auto"
         : kept.scale > 0 ? std::to_string(kept.scale)
                          : "none");
    save(PlaySection, "FullScreen", yesNo(kept.fullScreen));
    save(PlaySection, "Throttle", yesNo(kept.throttle));
    save(PlaySection, "Sound", yesNo(kept.sound));
    save(PlaySection, "Volume", std::to_string(kept.volume));
    save(PlaySection, "Muted", yesNo(kept.muted));
    save(PlaySection, "Pad", kept.eightWay ? "8-way" : "4-way");
    for (std::size_t k = 0; k < emu::GameKeys.size(); ++k)
        save(KeysSection, emu::GameKeys[k].name, FormatKeyList(kept.keys[k]));
    for (const auto& [module, byte] : kept.dipSwitches) {
        for (const drivers::DipSwitch& dip : drivers::DipSwitchesOf(module)) {
            if (const drivers::DipChoice* choice = drivers::ChoiceOf(dip, byte))
                save(DipSection(module), dip.Name, std::string(choice->Name));
        }
    }
}

bool KeptSettingsFile::Keep(const KeptSettings& settings) {
    settings_ = settings;
    WriteKeptSettings(store_, settings_);
    const auto failure = store_.Flush();
    if (!failure) return true;
    std::fprintf(stderr, "velbor: the settings could not be kept in %s: %s\n",
                 platform::Printable(failure->file).c_str(), failure->reason.c_str());
    return false;
}

void ApplyToMachine(const KeptSettings& kept, emu::Machine& machine) {
    ApplyBindings(machine, kept.keys);
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const std::string module(drivers::DriverAt(index).ModuleName);
        machine.SetDipSwitches(module, kept.DipSwitchesOf(module));
    }
}

}  // namespace ui
