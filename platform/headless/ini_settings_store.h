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
std::string FormatIni(const IniSections& sections);

class IniSettingsStore final : public platform::SettingsStore {
  public:
    // In memory only.
    IniSettingsStore() = default;
    // Reads the file; a missing file starts empty. An unreadable or malformed
    // file also reads as empty (with a warning on stderr) and is replaced only
    // by a whole valid file at the next save.
    explicit IniSettingsStore(std::string path);

    std::string Get(const std::string& application, const std::string& section,
                    const std::string& key, const std::string& fallback) override;
    // With a file, every save writes the whole file to a temporary file in the
    // same folder and renames it over the old one; failures are reported on stderr.
    void Save(const std::string& application, const std::string& section, const std::string& key,
              const std::string& value) override;

    const IniSections& Sections() const { return sections_; }

  private:
    bool WriteFile() const;

    std::string path_;
    IniSections sections_;
};

}  // namespace headless

#endif
