#include "ui/full_screen_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace ui {

Zepik04::Zepik04()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      picture_(new qtplatform::PictureWidget(this)) {
    setObjectName("Zepik04");
    picture_->setObjectName("p_Screen");
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setCursor(Qt::BlankCursor);
    picture_->setCursor(Qt::BlankCursor);
    picture_->hide();
    setGeometry(QGuiApplication::primaryScreen()->geometry());
}

void Zepik04::closeEvent(QCloseEvent* event) {
    event->ignore();
}

}  // namespace ui
