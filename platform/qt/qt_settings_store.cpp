#include "platform/qt/qt_settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qtplatform {

std::string QtSettingsStore::Get(const std::string& application, const std::string& section,
                                 const std::string& key, const std::string& fallback) {
    return For(application).Get(application, section, key, fallback);
}

void QtSettingsStore::Save(const std::string& application, const std::string& section,
                           const std::string& key, const std::string& value) {
    For(application).Save(application, section, key, value);
}

std::optional<platform::StoreFailure> QtSettingsStore::Flush() {
    std::optional<platform::StoreFailure> first;
    for (auto& [application, file] : files_) {
        // The user's configuration folder is the program's to make; a folder
        // the caller chose must already be there.
        if (folder_.isEmpty()) QDir().mkpath(QFileInfo(FileName(application)).path());
        auto failure = file->Flush();
        if (failure && !first) first = std::move(failure);
    }
    return first;
}

QString QtSettingsStore::FileName(const std::string& application) const {
    const QString name = QString::fromStdString(application);
    if (!folder_.isEmpty()) return folder_ + '/' + name + ".ini";
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + name +
           '/' + name + ".ini";
}

headless::IniSettingsStore& QtSettingsStore::For(const std::string& application) {
    std::unique_ptr<headless::IniSettingsStore>& file = files_[application];
    if (!file)
        file = std::make_unique<headless::IniSettingsStore>(FileName(application).toStdString());
    return *file;
}

}  // namespace qtplatform
