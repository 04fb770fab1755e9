// The desktop's play keys, as players of emulator front ends know them and
// none of them a key the games use: F2 saves the machine's state to the
// current slot, F4 loads it, F6 and F7 choose the slot (0-9), R held rewinds,
// P pauses and resumes, K advances one frame while paused, Space switches
// fast-forward on and off, F8 writes a screenshot. A short message on the
// picture says what happened and fades after two seconds; it is a widget over
// the picture, never part of the emulated picture.
#ifndef VELBOR_UI_PLAY_KEYS_H
#define VELBOR_UI_PLAY_KEYS_H

#include <QLabel>
#include <QObject>
#include <QTimer>
#include <array>
#include <filesystem>
#include <string>

#include "control/machine.h"
#include "platform/qt/picture_widget.h"

class QKeyEvent;

namespace ui {

// Where the files of the play keys go: states under
// $XDG_DATA_HOME/velbor/states/GAME/SLOT.state (~/.local/share when unset),
// screenshots under $XDG_PICTURES_DIR (~/Pictures/velbor when unset).
std::filesystem::path StatePath(const std::string& module, int slot);
std::filesystem::path ScreenshotFolder();

class PlayKeys final : public QObject {
  public:
    // The two pictures, main window first: the message shows on the one in use.
    PlayKeys(emu::Machine& machine, std::array<qtplatform::PictureWidget*, 2> pictures);

    // True when the key is one of the play keys and was acted on; only while
    // a game runs.
    bool Handle(const QKeyEvent& key, bool press);

    // The message last shown, and whether it still shows.
    QString Message() const { return label_[0]->text(); }
    int Slot() const { return slot_; }

  private:
    void Show(const QString& text);
    void SaveSlot();
    void LoadSlot();
    void Screenshot();

    emu::Machine& machine_;
    std::array<qtplatform::PictureWidget*, 2> pictures_;
    std::array<QLabel*, 2> label_{};
    QTimer fade_;
    int slot_ = 0;
};

}  // namespace ui

#endif
