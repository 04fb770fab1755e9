// The settings store over QSettings: one INI file per application name, in the
// user's configuration folder (~/.config/<application>/<application>.ini), or
// in a folder of the caller's choosing. Sections are INI groups.
#ifndef VELBOR_PLATFORM_QT_QT_SETTINGS_STORE_H
#define VELBOR_PLATFORM_QT_QT_SETTINGS_STORE_H

#include <QSettings>
#include <QString>
#include <map>
#include <memory>
#include <string>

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

    // Writes every pending change to disk now.
    void Flush() override;
    // The INI file of an application.
    QString FileName(const std::string& application);

  private:
    QSettings& For(const std::string& application);

    QString folder_;
    std::map<std::string, std::unique_ptr<QSettings>> files_;
};

}  // namespace qtplatform

#endif
