// The message box's detail as the user sees it: a line of the detail (one
// file's absolute path, spaces and all) is laid out whole, never wrapped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/qt/qt_message_box.h"

namespace {

// Each line of the detail, measured in the label's own font, fits the label's
// width; the box is then dismissed. The lines are wider than the box would
// be with wrapping, and narrower than the 800-pixel offscreen screen.
TEST(QtMessageBoxDetail, EveryLineOfTheDetailStaysWhole) {
    const QString longPath =
        "/home/a user/My Games/Arcade Collection/Pacman and friends/"
        "velbor roms/pacmanm/pacman.6e";
    const QString detail = longPath + "\n" + longPath.left(longPath.size() - 2) + "6f";
    int widest = 0, labelWidth = 0;
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() != detail) continue;
            seen = true;
            labelWidth = label->contentsRect().width();
            for (const QString& line : detail.split('\n'))
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        }
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    qtplatform::QtMessageBox().Show("Missing RomSet", "Error", platform::MessageIcon::Error,
                                    detail.toStdString());
    ASSERT_TRUE(seen) << "no label shows the detail";
    EXPECT_GE(labelWidth, widest) << "a line of the detail is wrapped";
}

}  // namespace
