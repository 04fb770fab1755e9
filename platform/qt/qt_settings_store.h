// The desktop's settings store: one INI file per application name, in the
// user's configuration folder (<config>/<application>/<application>.ini, the
// folder made when it is first needed) or in a folder of the caller's choosing
// (<folder>/<application>.ini). Each file is kept by the INI store the
// headless front end uses, so both programs read and write files alike.
#ifndef VELBOR_PLATFORM_QT_QT_SETTINGS_STORE_H
#define VELBOR_PLATFORM_QT_QT_SETTINGS_STORE_H

#include <QString>
#include <map>
#include <memory>
#include <string>

#include "platform/headless/ini_settings_store.h"
#include "platform/settings_store.h"

namespace qtplatform {

class QtSettingsStore final : public platform::SettingsStore {
  public:
    // folder: empty for the user scope, otherwise where the INI files go.
    explicit QtSettingsStore(QString folder = {}) : folder_(std::move(folder)) {}

    std::string Get(const std::string& application, const std::string& section,
                    const std::string& key, const std::string& fallback) override;
    void Save(const std::string& application, const std::string& section, const std::string& key,
              const std::string& value) override;

    // Writes every pending change to disk now; the first file that failed.
    std::optional<platform::StoreFailure> Flush() override;
    // The INI file of an application.
    QString FileName(const std::string& application) const;

  private:
    headless::IniSettingsStore& For(const std::string& application);

    QString folder_;
    std::map<std::string, std::unique_ptr<headless::IniSettingsStore>> files_;
};

}  // namespace qtplatform

#endif
