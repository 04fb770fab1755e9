// Hi-score persistence: the stored bytes go into RAM once per run, a few
// seconds after the game has booted, and back to the settings store at run end.
#ifndef VELBOR_CONTROL_HISCORE_STORE_H
#define VELBOR_CONTROL_HISCORE_STORE_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "drivers/game_driver.h"

namespace emu {

constexpr const char* SettingsApplication = "Zepik";

// A stored byte: a decimal whole number 0-255. Anything else (the missing-key
// mark 9999 included) counts as no stored value.
std::optional<std::uint8_t> StoredByte(std::string_view text);

// Every stored byte of the driver's section into the RamPlane.
void RestoreHiScores(const drivers::GameDriver& driver);

// The RamPlane bytes into the driver's section, only once this run's restore
// has happened: before it, RAM holds the game's start-up bytes. When the store
// cannot write them, the user is told which file and why, once: the same
// failure (file and reason) again stays quiet until a store has succeeded.
// The bytes stay in the store, so the next store tries them again.
void StoreHiScores(const drivers::GameDriver& driver);

// True when the latest store of a hi-score failed.
bool HiScoreStoreFailed();

// No failure seen, none told, as at program start.
void ResetHiScoreStore();

}  // namespace emu

#endif
