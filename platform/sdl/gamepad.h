// Game controllers through SDL2's game-controller interface: every pad SDL
// knows a mapping for, plugged in before or during the run, drives the board.
#ifndef VELBOR_PLATFORM_SDL_GAMEPAD_H
#define VELBOR_PLATFORM_SDL_GAMEPAD_H

#include <vector>

#include "platform/gamepad.h"

struct _SDL_GameController;

namespace sdlplatform {

class SdlGamepads final : public platform::Gamepads {
  public:
    // Starts SDL's game-controller subsystem. Where it cannot start (no
    // device support, a server) the pads hold nothing and nothing is printed.
    SdlGamepads();
    ~SdlGamepads() override;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    bool Available() const { return available_; }
    int PadCount() const { return static_cast<int>(pads_.size()); }

    platform::PadState Poll() override;

  private:
    void TakeHotPlugEvents();
    void Open(int deviceIndex);
    void Close(int instanceId);

    bool available_ = false;
    std::vector<_SDL_GameController*> pads_;
};

}  // namespace sdlplatform

#endif
