// Hands the key presses and releases of the main and full-screen windows to
// the key handlers, before any control of the window sees them. It watches the
// windows' own QWindow, which receives each key event once, ahead of the focus
// widget. Releases by auto-repeat are dropped, so a held key stays held.
#ifndef VELBOR_UI_KEY_ROUTER_H
#define VELBOR_UI_KEY_ROUTER_H

#include <QObject>
#include <QWidget>
#include <array>

namespace ui {

class KeyRouter final : public QObject {
  public:
    // Watches the application's events for these two windows.
    KeyRouter(QWidget& mainWindow, QWidget& fullScreenWindow);
    ~KeyRouter() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool IsRoutedWindow(const QObject* watched) const;

    std::array<QWidget*, 2> windows_;
};

}  // namespace ui

#endif
