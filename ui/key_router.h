// Hands the key presses and releases of the main and full-screen windows to
// the key handlers, before any control of the window sees them. It watches the
// windows' own QWindow, which receives each key event once, ahead of the focus
// widget. Releases by auto-repeat are dropped, so a held key stays held.
//
// It also keeps the game's keys out of the menus: while a game runs, a lone
// Alt does not put the menu bar in keyboard mode; Alt + a menu's first letter
// opens that menu; every held key is let go when the keyboard leaves the two
// windows or a menu opens. F11 switches between window and full screen.
#ifndef VELBOR_UI_KEY_ROUTER_H
#define VELBOR_UI_KEY_ROUTER_H

#include <QMainWindow>
#include <QObject>
#include <QWidget>
#include <array>

#include "control/machine.h"
#include "ui/play_keys.h"

class QKeyEvent;
class QWindow;

namespace ui {

class KeyRouter final : public QObject {
  public:
    // Watches the application's events for these two windows.
    // playKeys, when given, takes the play keys (save, load, rewind, pause, ...) first.
    KeyRouter(QMainWindow& mainWindow, QWidget& fullScreenWindow, emu::Machine& machine,
              PlayKeys* playKeys = nullptr);
    ~KeyRouter() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool IsRoutedWindow(const QObject* watched) const;
    bool InGameWindow(const QObject* watched) const;
    void FocusMoved(QWindow* focus);
    bool OpenMenuByLetter(const QKeyEvent& key);
    void PassOn(const QKeyEvent& key, bool press);

    QMainWindow& mainWindow_;
    emu::Machine& machine_;
    PlayKeys* playKeys_;
    std::array<QWidget*, 2> windows_;
};

}  // namespace ui

#endif
