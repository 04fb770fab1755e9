// Modal message boxes: text, title and an OK button; returns once dismissed.
// Notes go to stderr.
#ifndef VELBOR_PLATFORM_MESSAGE_BOX_H
#define VELBOR_PLATFORM_MESSAGE_BOX_H

#include <cstdio>
#include <string>

namespace platform {

enum class MessageIcon { None, Information, Error };

class MessageBox {
  public:
    virtual ~MessageBox() = default;

    // detail is an optional second line (for example the file that is missing).
    virtual void Show(const std::string& text, const std::string& title, MessageIcon icon,
                      const std::string& detail = {}) = 0;
    // A remark that needs no answer, such as a game without its sound: one
    // line on stderr, "velbor: LINE", in every front end.
    virtual void Note(const std::string& line) {
        std::fprintf(stderr, "velbor: %s\n", line.c_str());
    }
};

}  // namespace platform

#endif
