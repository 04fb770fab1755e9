#include "platform/qt/qt_help_viewer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace qtplatform {

void QtHelpViewer::Open(const std::string& path, int, std::uint32_t) {
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).isFile()) {
        messages_.Show("The help file was not found.", "Zepik Help", platform::MessageIcon::Error,
                       path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

}  // namespace qtplatform
