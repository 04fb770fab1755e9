// The per-user settings store: text values by application, section and key.
#ifndef VELBOR_PLATFORM_SETTINGS_STORE_H
#define VELBOR_PLATFORM_SETTINGS_STORE_H

#include <optional>
#include <string>

namespace platform {

// A write that did not reach the disk: the file it was for and why, in words.
struct StoreFailure {
    std::string file;
    std::string reason;
};

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // The stored text, or fallback when the key is missing.
    virtual std::string Get(const std::string& application, const std::string& section,
                            const std::string& key, const std::string& fallback) = 0;
    // Creates or replaces the entry; a store may hold saves back until Flush.
    virtual void Save(const std::string& application, const std::string& section,
                      const std::string& key, const std::string& value) = 0;
    // Writes the saves held back out as one whole, so that an interrupted
    // write leaves all of them or none. After a failure the file is as it was
    // and the saves stay held back, so the next Flush tries them again. A
    // store that writes as it saves does nothing here.
    virtual std::optional<StoreFailure> Flush() { return std::nullopt; }
};

}  // namespace platform

#endif
