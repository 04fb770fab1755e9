// Modal message boxes: text, title and an OK button; returns once dismissed.
#ifndef VELBOR_PLATFORM_MESSAGE_BOX_H
#define VELBOR_PLATFORM_MESSAGE_BOX_H

#include <string>

namespace platform {

enum class MessageIcon { None, Information, Error };

class MessageBox {
  public:
    virtual ~MessageBox() = default;

    // detail is an optional second line (for example the file that is missing).
    virtual void Show(const std::string& text, const std::string& title, MessageIcon icon,
                      const std::string& detail = {}) = 0;
};

}  // namespace platform

#endif
