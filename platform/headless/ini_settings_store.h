// The INI settings store of both front ends and the tests: kept in memory,
// and optionally in an INI file laid out as QSettings writes one ([Section]
// lines, then key=value lines). The file holds one application's settings.
#ifndef VELBOR_PLATFORM_HEADLESS_INI_SETTINGS_STORE_H
#define VELBOR_PLATFORM_HEADLESS_INI_SETTINGS_STORE_H

#include <sys/types.h>

#include <cstddef>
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

// The system calls that replace the file, one by one, so that tests can make
// any of them fail; each returns what the system call of its name returns.
class FileCalls {
  public:
    virtual ~FileCalls() = default;
    virtual ssize_t Write(int descriptor, const char* bytes, std::size_t size);
    virtual int Sync(int descriptor);
    virtual int Rename(const char* from, const char* to);
};
FileCalls& SystemFileCalls();

class IniSettingsStore final : public platform::SettingsStore {
  public:
    // In memory only.
    IniSettingsStore() = default;
    // Reads the file; a missing file starts empty. A file that exists but
    // cannot be read also starts empty (with a warning on stderr) and is never
    // written: what it holds cannot be kept, so it is left alone.
    explicit IniSettingsStore(std::string path, FileCalls& calls = SystemFileCalls());
    ~IniSettingsStore() override;

    std::string Get(const std::string& application, const std::string& section,
                    const std::string& key, const std::string& fallback) override;
    // Saves are kept in memory until Flush (or the end of the store).
    void Save(const std::string& application, const std::string& section, const std::string& key,
              const std::string& value) override;
    // With a file, writes the whole text to a temporary file beside the file's
    // target (the end of any symbolic links), with the target's mode, and
    // renames it over the target. The link, the mode and, on a failure, the
    // old text stay as they were.
    std::optional<platform::StoreFailure> Flush() override;

    const IniSections& Sections() const { return sections_; }

  private:
    // The reason in words when the file could not be replaced.
    std::optional<std::string> WriteFile() const;

    std::string path_;
    FileCalls* calls_ = &SystemFileCalls();
    IniSections sections_;
    bool readable_ = true;  // false for a file that could not be read
    bool pending_ = false;  // saves not yet written to the file
};

}  // namespace headless

#endif
