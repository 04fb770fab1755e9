// The message box and the help viewer of the headless front end: both write
// what they would show to stderr and return at once.
#ifndef VELBOR_PLATFORM_HEADLESS_CONSOLE_SERVICES_H
#define VELBOR_PLATFORM_HEADLESS_CONSOLE_SERVICES_H

#include <cstdint>
#include <string>

#include "platform/help_viewer.h"
#include "platform/message_box.h"

namespace headless {

class ConsoleMessageBox final : public platform::MessageBox {
  public:
    // "velbor: <title>: <text>", then "velbor: <line>" for each line of the detail
    void Show(const std::string& text, const std::string& title, platform::MessageIcon icon,
              const std::string& detail = {}) override;
};

class ConsoleHelpViewer final : public platform::HelpViewer {
  public:
    void Open(const std::string& path, int command, std::uint32_t data) override;
};

}  // namespace headless

#endif
