// The Keys dialog: the keys that work each game key (coin, the two starts, the
// joystick), as comma-separated key names the player may edit. OK refuses,
// with a message saying why, a name that is no key to bind, a key the program
// itself uses, a game key left without a key and one key for two game keys.
#ifndef VELBOR_UI_KEYS_DIALOG_H
#define VELBOR_UI_KEYS_DIALOG_H

#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <array>

#include "ui/key_bindings.h"

namespace ui {

class KeysDialog final : public QDialog {
  public:
    explicit KeysDialog(const KeyBindings& bindings, QWidget* parent = nullptr);

    // The bindings as accepted.
    const KeyBindings& Bindings() const { return bindings_; }
    // The last refusal shown; empty when none.
    const QString& Refusal() const { return refusal_; }

    void accept() override;

  private:
    void Refuse(const QString& text);
    void ShowBindings(const KeyBindings& bindings);

    KeyBindings bindings_;
    std::array<QLineEdit*, emu::GameKeys.size()> fields_{};
    QString refusal_;
};

}  // namespace ui

#endif
