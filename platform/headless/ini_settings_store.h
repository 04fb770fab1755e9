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

// The largest file read as a store; anything larger is not a settings file.
constexpr std::size_t MaxStoreBytes = std::size_t{1} << 20;
// The symbolic links followed to the store's file, as many as Linux follows.
constexpr int MaxStoreLinks = 40;

// The text with each changed key's line rewritten as key=value where it
// stands (the key's last line, the one that is read), new keys after the last
// entry of their section and new sections at the end. Comments, blank lines,
// lines that are not INI and the line endings stay as they are.
std::string EditIni(std::string_view text, const IniSections& changes);

class IniSettingsStore final : public platform::SettingsStore {
  public:
    // In memory only.
    IniSettingsStore() = default;
    // Reads the file; a missing file starts empty. A file that exists but
    // cannot be used as a store (unreadable, not a regular file, larger than
    // MaxStoreBytes, behind more than MaxStoreLinks links) also starts empty,
    // with a warning on stderr, and is never written: what it holds cannot be
    // kept, so it is left alone. Opening never waits on a device or a FIFO.
    explicit IniSettingsStore(std::string path, FileCalls& calls = SystemFileCalls());
    ~IniSettingsStore() override;

    std::string Get(const std::string& application, const std::string& section,
                    const std::string& key, const std::string& fallback) override;
    // Saves are kept in memory until Flush (or the end of the store).
    void Save(const std::string& application, const std::string& section, const std::string& key,
              const std::string& value) override;
    // With a file, and with saves held back: under a lock on "<target>.lock"
    // (the target is the end of any symbolic links), reads the file afresh,
    // edits into it only the keys saved since the last Flush (so stores of
    // other programs sharing the file are kept), and writes the text to a
    // temporary file beside the target, with the target's mode, renamed over
    // it. A target the user may not write, or one without any write bit, is
    // never replaced. The link, the mode and, on a failure, the old text stay
    // as they were. Temporary files of the store's own left more than a minute
    // ago (by a program that died) are removed under the same lock.
    std::optional<platform::StoreFailure> Flush() override;

    const IniSections& Sections() const { return sections_; }

  private:
    // The reason in words when the file could not be replaced.
    std::optional<std::string> WriteFile();

    std::string path_;
    FileCalls* calls_ = &SystemFileCalls();
    IniSections sections_;
    IniSections pending_;  // saves not yet written to the file
};

}  // namespace headless

#endif
