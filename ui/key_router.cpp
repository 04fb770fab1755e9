#include "ui/key_router.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include "control/emu.h"
#include "platform/qt/key_codes.h"

namespace ui {

KeyRouter::KeyRouter(QWidget& mainWindow, QWidget& fullScreenWindow)
    : windows_{&mainWindow, &fullScreenWindow} {
    QCoreApplication::instance()->installEventFilter(this);
}

KeyRouter::~KeyRouter() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if ((!press && event->type() != QEvent::KeyRelease) || !IsRoutedWindow(watched)) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!press && key->isAutoRepeat()) return false;
    const auto code = qtplatform::VirtualKeyCode(key->key(), key->modifiers());
    if (!code) return false;
    const std::int16_t shift = qtplatform::ShiftState(key->modifiers());
    if (press) {
        emu::HandleKeyDown(*code, shift);
    } else {
        emu::HandleKeyUp(*code, shift);
    }
    return false;  // the window's controls still get the key
}

bool KeyRouter::IsRoutedWindow(const QObject* watched) const {
    for (const QWidget* window : windows_) {
        if (window->windowHandle() == watched) return true;
    }
    return false;
}

}  // namespace ui
