#include "platform/qt/qt_settings_store.h"

namespace qtplatform {

namespace {
QString KeyPath(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + '/' + QString::fromStdString(key);
}
}  // namespace

std::string QtSettingsStore::Get(const std::string& application, const std::string& section,
                                 const std::string& key, const std::string& fallback) {
    const QVariant value = For(application).value(KeyPath(section, key));
    return value.isValid() ? value.toString().toStdString() : fallback;
}

void QtSettingsStore::Save(const std::string& application, const std::string& section,
                           const std::string& key, const std::string& value) {
    For(application).setValue(KeyPath(section, key), QString::fromStdString(value));
}

void QtSettingsStore::Flush() {
    for (auto& [application, settings] : files_) settings->sync();
}

QString QtSettingsStore::FileName(const std::string& application) {
    return For(application).fileName();
}

QSettings& QtSettingsStore::For(const std::string& application) {
    std::unique_ptr<QSettings>& settings = files_[application];
    if (!settings) {
        const QString name = QString::fromStdString(application);
        settings = folder_.isEmpty() ? std::make_unique<QSettings>(QSettings::IniFormat,
                                                                   QSettings::UserScope, name, name)
                                     : std::make_unique<QSettings>(folder_ + '/' + name + ".ini",
                                                                   QSettings::IniFormat);
    }
    return *settings;
}

}  // namespace qtplatform
