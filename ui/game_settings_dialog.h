// The Game Settings dialog: each game's DIP switches (coinage, lives, bonus
// life, difficulty, ghost names where the game has them) as its switch table
// lists them, one game at a time. OK gives the byte each game's next start
// reads at 0x5080.
#ifndef VELBOR_UI_GAME_SETTINGS_DIALOG_H
#define VELBOR_UI_GAME_SETTINGS_DIALOG_H

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ui {

class GameSettingsDialog final : public QDialog {
  public:
    using Bytes = std::map<std::string, std::uint8_t>;  // by driver module

    // bytes: each game's switches now (a game missing has the default byte);
    // the dialog opens on the game of menu index game.
    GameSettingsDialog(const Bytes& bytes, int game, QWidget* parent = nullptr);

    // Every game's byte as the dialog leaves it.
    const Bytes& Result() const { return bytes_; }

  private:
    void ShowGame(int index);
    std::uint8_t& ByteOf(int index);

    Bytes bytes_;
    QComboBox* games_;
    QFormLayout* switches_;
    std::vector<QComboBox*> choices_;
};

}  // namespace ui

#endif
