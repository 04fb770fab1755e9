// Zepik03, the options dialog: three check boxes that set the emulator's
// options at once (throttle, frame skip, scan lines), OK and Help.
#ifndef VELBOR_UI_OPTIONS_DIALOG_H
#define VELBOR_UI_OPTIONS_DIALOG_H

#include <QDialog>

#include "control/machine.h"
#include "platform/help_viewer.h"

namespace ui {

class Zepik03 final : public QDialog {
  public:
    Zepik03(platform::HelpViewer& help, emu::Machine& machine);
};

}  // namespace ui

#endif
