// Hi-score persistence: the stored bytes go into RAM once per run, a few
// seconds after the game has booted, and back to the settings store at run
// end (Machine's RestoreHiScores and StoreHiScores). A store that cannot
// write them tells the user which file and why, once: the same failure
// (file and reason) again stays quiet until a store has succeeded.
#ifndef VELBOR_CONTROL_HISCORE_STORE_H
#define VELBOR_CONTROL_HISCORE_STORE_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/settings_store.h"

namespace emu {

constexpr const char* SettingsApplication = "Zepik";

// A stored byte: a decimal whole number 0-255. Anything else (the missing-key
// mark 9999 included) counts as no stored value.
std::optional<std::uint8_t> StoredByte(std::string_view text);

struct StoreOutcome {
    bool failed = false;                         // the latest store failed
    std::optional<platform::StoreFailure> told;  // the failure the user was last told of
};

}  // namespace emu

#endif
