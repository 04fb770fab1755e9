// Zepik02, the About box: the program's name, credits and web address on a
// black field. Clicking the address shows a message; no browser is opened.
#ifndef VELBOR_UI_ABOUT_BOX_H
#define VELBOR_UI_ABOUT_BOX_H

#include <QDialog>

#include "platform/message_box.h"

namespace ui {

class Zepik02 final : public QDialog {
  public:
    explicit Zepik02(platform::MessageBox& messages);
};

}  // namespace ui

#endif
