// Holding off the desktop's screen saver (and its display blanking) while a
// game runs, since a game is played without touching the keyboard or mouse.
#ifndef VELBOR_PLATFORM_SCREEN_SAVER_H
#define VELBOR_PLATFORM_SCREEN_SAVER_H

#include <string>

namespace platform {

class ScreenSaver {
  public:
    virtual ~ScreenSaver() = default;

    // Keeps the screen saver off until Release(); the reason is what the
    // desktop shows for it. While held, a further call changes nothing.
    virtual void Inhibit(const std::string& reason) = 0;
    // Lets the screen saver run again; nothing when not held.
    virtual void Release() = 0;
};

// Where the desktop offers no way to hold the screen saver off.
class NoScreenSaver final : public ScreenSaver {
  public:
    void Inhibit(const std::string&) override {}
    void Release() override {}
};

}  // namespace platform

#endif
