#include "ui/key_router.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

#include "platform/qt/key_codes.h"

namespace ui {

namespace {
bool IsLoneAlt(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Alt || key.key() == Qt::Key_Meta) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

// The letter a menu opens with: its access letter, else its first letter.
QChar MenuLetter(const QString& caption) {
    const qsizetype access = caption.indexOf('&');
    if (access >= 0 && access + 1 < caption.size()) return caption[access + 1].toUpper();
    return caption.isEmpty() ? QChar() : caption[0].toUpper();
}
}  // namespace

KeyRouter::KeyRouter(QMainWindow& mainWindow, QWidget& fullScreenWindow, emu::Machine& machine,
                     PlayKeys* playKeys)
    : mainWindow_(mainWindow),
      machine_(machine),
      playKeys_(playKeys),
      windows_{&mainWindow, &fullScreenWindow} {
    QCoreApplication::instance()->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeyRouter::FocusMoved);
    for (QAction* item : mainWindow.menuBar()->actions()) {
        if (QMenu* menu = item->menu())
            connect(menu, &QMenu::aboutToShow, [this] { machine_.ReleaseHeldKeys(); });
    }
}

KeyRouter::~KeyRouter() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride) {
        // Eaten, a lone Alt never starts the menu bar's keyboard mode.
        const auto& key = static_cast<const QKeyEvent&>(*event);
        return machine_.EmulationRunning() && IsLoneAlt(key) && InGameWindow(watched);
    }
    const bool press = type == QEvent::KeyPress;
    if ((!press && type != QEvent::KeyRelease) || !IsRoutedWindow(watched)) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.isAutoRepeat() && (!press || key.key() == Qt::Key_F11)) return false;
    if (press && key.key() == Qt::Key_F11 && machine_.EmulationRunning()) {
        machine_.FullScreenCommand();
        return true;
    }
    if (playKeys_ && !key.isAutoRepeat() && playKeys_->Handle(key, press)) return true;
    if (press && OpenMenuByLetter(key)) return true;
    PassOn(key, press);
    return false;  // the window's controls still get the key
}

void KeyRouter::PassOn(const QKeyEvent& key, bool press) {
    const auto code = qtplatform::VirtualKeyCode(key.nativeScanCode(), key.key(), key.modifiers());
    if (!code) return;
    const std::int16_t shift = qtplatform::ShiftState(key.modifiers());
    if (!press) {
        machine_.HandleKeyUp(*code, shift);
        return;
    }
    machine_.HandleKeyDown(*code, shift);
    // A game the key asked for starts once its event has been handled.
    if (const auto game = machine_.TakeStartRequest())
        QTimer::singleShot(0, this, [this, index = *game] { machine_.StartGame(index); });
}

bool KeyRouter::OpenMenuByLetter(const QKeyEvent& key) {
    if (key.modifiers() != Qt::AltModifier || key.key() < Qt::Key_A || key.key() > Qt::Key_Z)
        return false;
    const QChar letter(key.key());
    QMenuBar& bar = *mainWindow_.menuBar();
    for (QAction* item : bar.actions()) {
        if (!item->menu() || !item->isVisible() || MenuLetter(item->text()) != letter) continue;
        bar.setActiveAction(item);
        return true;
    }
    return false;
}

void KeyRouter::FocusMoved(QWindow* focus) {
    if (!IsRoutedWindow(focus)) machine_.ReleaseHeldKeys();
}

bool KeyRouter::IsRoutedWindow(const QObject* watched) const {
    for (const QWidget* window : windows_) {
        if (watched && window->windowHandle() == watched) return true;
    }
    return false;
}

bool KeyRouter::InGameWindow(const QObject* watched) const {
    if (IsRoutedWindow(watched)) return true;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget) return false;
    for (const QWidget* window : windows_) {
        if (widget->window() == window) return true;
    }
    return false;
}

}  // namespace ui
