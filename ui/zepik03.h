// Zepik03, the options dialog: three check boxes that set the emulator's
// options at once (throttle, frame skip, scan lines), OK and Help.
#ifndef VELBOR_UI_ZEPIK03_H
#define VELBOR_UI_ZEPIK03_H

#include <QDialog>

#include "platform/help_viewer.h"

namespace ui {

class Zepik03 final : public QDialog {
  public:
    explicit Zepik03(platform::HelpViewer& help);
};

}  // namespace ui

#endif
