#include "control/hiscore_store.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "control/machine.h"

namespace emu {
namespace {

constexpr const char* MissingValue = "9999";

template <typename Visit>
void ForEachHiScoreAddress(const drivers::GameDriver& driver, Visit visit) {
    for (const drivers::HiScoreRange& range : driver.HiScoreRanges)
        for (std::int32_t address = range.Start; address < range.Start + range.Length; ++address)
            visit(static_cast<std::uint16_t>(address));
}

}  // namespace

std::optional<std::uint8_t> StoredByte(std::string_view text) {
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// Tells the user of a failure unless it is the one told last; a success in
// between makes the next failure news again.
void Machine::NoteStore(std::optional<platform::StoreFailure> failure) {
    store_.failed = failure.has_value();
    if (!failure) {
        store_.told.reset();
        return;
    }
    if (store_.told && store_.told->file == failure->file && store_.told->reason == failure->reason)
        return;
    services_.messages->Show("The hi-score could not be stored.", "Zepik",
                             platform::MessageIcon::Error, failure->file + ": " + failure->reason);
    store_.told = std::move(failure);
}

// A playback restores the bytes its recording restored; a recording notes them.
void Machine::RestoreHiScores(const drivers::GameDriver& driver) {
    if (player_ && player_->Recording().hiScoreRestored) {
        std::size_t next = 0;
        const auto& bytes = player_->Recording().hiScore;
        ForEachHiScoreAddress(driver, [&](std::uint16_t address) {
            if (next < bytes.size()) board_->RamByte(address) = bytes[next++];
        });
    } else {
        platform::SettingsStore& store = *services_.settings;
        const auto text = [&](std::string_view section, std::uint16_t address) {
            return store.Get(SettingsApplication, std::string(section), std::to_string(address),
                             MissingValue);
        };
        // The game's own section once it holds any of the hi-score, else the
        // one it shared before.
        bool own = false;
        ForEachHiScoreAddress(driver, [&](std::uint16_t address) {
            own |= text(driver.HiScoreSection, address) != MissingValue;
        });
        const std::string_view section = own || driver.SharedHiScoreSection.empty()
                                             ? driver.HiScoreSection
                                             : driver.SharedHiScoreSection;
        ForEachHiScoreAddress(driver, [&](std::uint16_t address) {
            if (const auto value = StoredByte(text(section, address)))
                board_->RamByte(address) = *value;
        });
    }
    if (!recording_) return;
    recording_->hiScoreRestored = true;
    recording_->hiScore.clear();
    ForEachHiScoreAddress(driver, [&](std::uint16_t address) {
        recording_->hiScore.push_back(board_->RamByte(address));
    });
}

void Machine::StoreHiScores(const drivers::GameDriver& driver) {
    if (!run_.HiScoreLoaded) return;
    platform::SettingsStore& store = *services_.settings;
    const std::string section(driver.HiScoreSection);
    ForEachHiScoreAddress(driver, [&](std::uint16_t address) {
        store.Save(SettingsApplication, section, std::to_string(address),
                   std::to_string(board_->RamByte(address)));
    });
    NoteStore(store.Flush());  // the bytes of one hi-score reach the store together
}

}  // namespace emu
