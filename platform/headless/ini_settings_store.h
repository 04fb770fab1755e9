// The settings store of the headless front end and the tests: kept in memory,
// and optionally in an INI file laid out as QSettings writes one ([Section]
// lines, then key=value lines). The file holds one application's settings.
#ifndef VELBOR_PLATFORM_HEADLESS_INI_SETTINGS_STORE_H
#define VELBOR_PLATFORM_HEADLESS_INI_SETTINGS_STORE_H

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace headless {

using IniSections = std::map<std::string, std::map<std::string, std::string>>;

// The sections of an INI text, or nothing when a line is neither blank, a
// comment, a [Section] nor a key=value line.
std::optional<IniSections> ParseIni(std::string_view text);
// What a damaged INI text still holds: a bad line is passed over, so it costs
// only itself (after a bad [Section] line, the keys up to the next section).
IniSections SalvageIni(std::string_view text);
std::string FormatIni(const IniSections& sections);

class IniSettingsStore final : public platform::SettingsStore {
  public:
    // In memory only.
    IniSettingsStore() = default;
    // Reads the file; a missing file starts empty. A file that exists but
    // cannot be read also starts empty (with a warning on stderr) and is never
    // written: what it holds cannot be kept, so it is left alone.
    explicit IniSettingsStore(std::string path);
    ~IniSettingsStore() override;

    std::string Get(const std::string& application, const std::string& section,
                    const std::string& key, const std::string& fallback) override;
    // Saves are kept in memory until Flush (or the end of the store).
    void Save(const std::string& application, const std::string& section, const std::string& key,
              const std::string& value) override;
    // With a file, writes the whole file to a temporary file in the same
    // folder and renames it over the old one; failures are reported on stderr.
    void Flush() override;

    const IniSections& Sections() const { return sections_; }

  private:
    bool WriteFile() const;

    std::string path_;
    IniSections sections_;
    bool writable_ = true;  // false for a file that could not be read
    bool pending_ = false;  // saves not yet written to the file
};

}  // namespace headless

#endif
