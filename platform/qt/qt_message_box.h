// Modal message boxes as QMessageBox, without an owner window.
#ifndef VELBOR_PLATFORM_QT_QT_MESSAGE_BOX_H
#define VELBOR_PLATFORM_QT_QT_MESSAGE_BOX_H

#include "platform/message_box.h"

namespace qtplatform {

class QtMessageBox final : public platform::MessageBox {
  public:
    // The detail, when given, is the box's smaller text below; each of its lines is kept whole.
    void Show(const std::string& text, const std::string& title, platform::MessageIcon icon,
              const std::string& detail = {}) override;
};

}  // namespace qtplatform

#endif
