#include "platform/qt/qt_message_box.h"

#include <QLabel>
#include <QMessageBox>

namespace qtplatform {

namespace {
QMessageBox::Icon ToQtIcon(platform::MessageIcon icon) {
    switch (icon) {
        case platform::MessageIcon::Information: return QMessageBox::Information;
        case platform::MessageIcon::Error: return QMessageBox::Critical;
        case platform::MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

void QtMessageBox::Show(const std::string& text, const std::string& title,
                        platform::MessageIcon icon, const std::string& detail) {
    QMessageBox box(ToQtIcon(icon), QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok);
    if (!detail.empty()) {
        box.setInformativeText(QString::fromStdString(detail));
        // Each line of the detail (a file's path) stays whole: the box widens instead.
        for (QLabel* label : box.findChildren<QLabel*>())
            if (label->text() == box.informativeText()) label->setWordWrap(false);
    }
    box.exec();
}

}  // namespace qtplatform
