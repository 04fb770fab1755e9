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
    if (window == platform::Window::FullScreen) {
        // On the main window's screen, and full screen by the window system
        // (_NET_WM_STATE_FULLSCREEN under X11), so that no panel stays on top.
        QScreen* screen = MainScreen();
        widget.setScreen(screen);
        widget.setGeometry(screen->geometry());
        widget.showFullScreen();
    } else {
        widget.show();
    }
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
    // The full-screen window's place is given on its screen, whose origin
    // need not be the desktop's.
    const QPoint origin =
        window == platform::Window::FullScreen ? MainScreen()->geometry().topLeft() : QPoint(0, 0);
    WindowOf(window).setGeometry(origin.x() + left, origin.y() + top, width, height);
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

QScreen* QtWindowSystem::MainScreen() const {
    QScreen* screen = windows_.mainWindow->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

QSize QtWindowSystem::DisplaySize() const {
    if (displaySize_) return *displaySize_;
    return MainScreen()->geometry().size();
}

double QtWindowSystem::DevicePixelRatio() const {
    return MainScreen()->devicePixelRatio();
}

}  // namespace qtplatform
