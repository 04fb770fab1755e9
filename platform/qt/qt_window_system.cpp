#include "platform/qt/qt_window_system.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace qtplatform {

void QtWindowSystem::PumpEvents() {
    windows_.mainPicture->Flush();
    windows_.fullScreenPicture->Flush();
    QCoreApplication::processEvents();
}

platform::PictureSurface& QtWindowSystem::Surface(int index) {
    return index == 0 ? *windows_.mainPicture : *windows_.fullScreenPicture;
}

void QtWindowSystem::ShowWindow(platform::Window window) {
    QWidget& widget = WindowOf(window);
    widget.show();
    widget.raise();
    widget.activateWindow();  // keys go to the window that is shown
}

void QtWindowSystem::HideWindow(platform::Window window) {
    WindowOf(window).hide();
}

bool QtWindowSystem::WindowVisible(platform::Window window) const {
    return WindowOf(window).isVisible();
}

void QtWindowSystem::PlaceWindow(platform::Window window, int left, int top, int width,
                                 int height) {
    WindowOf(window).setGeometry(left, top, width, height);
}

void QtWindowSystem::SetCaption(const std::string& caption) {
    windows_.mainWindow->setWindowTitle(QString::fromStdString(caption));
}

void QtWindowSystem::SetPlayItemsEnabled(bool enabled) {
    for (QAction* item : windows_.playItems) item->setEnabled(enabled);
}

void QtWindowSystem::SetStopEmulationEnabled(bool enabled) {
    windows_.stopEmulationItem->setEnabled(enabled);
}

QWidget& QtWindowSystem::WindowOf(platform::Window window) const {
    return window == platform::Window::Main ? *windows_.mainWindow : *windows_.fullScreenWindow;
}

QSize QtWindowSystem::DisplaySize() const {
    if (displaySize_) return *displaySize_;
    return QGuiApplication::primaryScreen()->geometry().size();
}

double QtWindowSystem::DevicePixelRatio() const {
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

}  // namespace qtplatform
