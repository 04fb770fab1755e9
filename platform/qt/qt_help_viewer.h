// The help viewer: hands the help file to the desktop's default handler for
// its type. The command and topic cannot be passed on to an outside viewer, so
// both calls open the file as a whole; a missing file is reported in a box.
#ifndef VELBOR_PLATFORM_QT_QT_HELP_VIEWER_H
#define VELBOR_PLATFORM_QT_QT_HELP_VIEWER_H

#include "platform/help_viewer.h"
#include "platform/message_box.h"

namespace qtplatform {

class QtHelpViewer final : public platform::HelpViewer {
  public:
    explicit QtHelpViewer(platform::MessageBox& messages) : messages_(messages) {}

    void Open(const std::string& path, int command, std::uint32_t data) override;

  private:
    platform::MessageBox& messages_;
};

}  // namespace qtplatform

#endif
