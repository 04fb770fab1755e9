#include "platform/headless/console_services.h"

#include <algorithm>
#include <cstdio>

namespace headless {

void ConsoleMessageBox::Show(const std::string& text, const std::string& title,
                             platform::MessageIcon, const std::string& detail) {
    std::fprintf(stderr, "velbor: %s: %s\n", title.c_str(), text.c_str());
    // One line of stderr per line of the detail (one missing file each).
    for (std::size_t start = 0; start < detail.size();) {
        const std::size_t end = std::min(detail.find('\n', start), detail.size());
        std::fprintf(stderr, "velbor: %.*s\n", static_cast<int>(end - start),
                     detail.data() + start);
        start = end + 1;
    }
}

void ConsoleHelpViewer::Open(const std::string& path, int command, std::uint32_t data) {
    if (command == platform::HelpContents)
        std::fprintf(stderr, "velbor: help: contents of %s\n", path.c_str());
    else
        std::fprintf(stderr, "velbor: help: topic %u of %s\n", static_cast<unsigned>(data),
                     path.c_str());
}

}  // namespace headless
