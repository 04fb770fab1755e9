// The help viewer: opens the program's help file at its contents or a topic.
#ifndef VELBOR_PLATFORM_HELP_VIEWER_H
#define VELBOR_PLATFORM_HELP_VIEWER_H

#include <cstdint>
#include <string>

namespace platform {

// The viewer's commands as the help calls pass them.
constexpr int HelpContext = 1;
constexpr int HelpContents = 3;

class HelpViewer {
  public:
    virtual ~HelpViewer() = default;

    // path uses '/' separators; command is HelpContext (data = topic) or HelpContents.
    virtual void Open(const std::string& path, int command, std::uint32_t data) = 0;
};

}  // namespace platform

#endif
