// Game controllers through SDL2: every pad SDL knows a mapping for is read
// through its game-controller interface, and any other joystick as a plain
// joystick (its first axes or hat and its first buttons), plugged in before
// or during the run. The user's own mappings are read at start from
// gamecontrollerdb.txt in the configuration folder.
#ifndef VELBOR_PLATFORM_SDL_GAMEPAD_H
#define VELBOR_PLATFORM_SDL_GAMEPAD_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gamepad.h"

struct _SDL_GameController;
struct _SDL_Joystick;

namespace sdlplatform {

class SdlGamepads final : public platform::Gamepads {
  public:
    // Starts SDL's game-controller subsystem and adds the mappings of
    // <configFolder>/gamecontrollerdb.txt when that file exists (without a
    // folder: DefaultConfigFolder()). SDL itself reads the mappings that
    // SDL_GAMECONTROLLERCONFIG holds and the file SDL_GAMECONTROLLERCONFIG_FILE
    // names. Where SDL cannot start (no device support, a server) the pads
    // hold nothing and nothing is printed.
    explicit SdlGamepads(std::optional<std::filesystem::path> configFolder = std::nullopt);
    ~SdlGamepads() override;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // $XDG_CONFIG_HOME/velbor, else ~/.config/velbor; empty where neither
    // variable names a folder.
    static std::filesystem::path DefaultConfigFolder();

    bool Available() const { return available_; }
    // Every open device, game controllers and plain joysticks alike.
    int PadCount() const { return static_cast<int>(devices_.size()); }
    // Of those, the joysticks read without a controller mapping.
    int PlainJoystickCount() const;

    platform::PadState Poll() override;

  private:
    // One open device: a game controller or, where SDL has no mapping for
    // it, a plain joystick (exactly one of the two is set).
    struct Device {
        std::int32_t instanceId;
        _SDL_GameController* controller;
        _SDL_Joystick* joystick;
    };

    void LoadMappings(const std::filesystem::path& file);
    void TakeHotPlugEvents();
    void OpenNewDevices();
    void OpenPlainJoystick(int deviceIndex, std::int32_t instanceId);
    void Close(std::int32_t instanceId);

    bool available_ = false;
    std::filesystem::path mappingFile_;
    std::vector<Device> devices_;
    std::set<std::string> reported_;  // plain joysticks already named on stderr, by GUID
};

}  // namespace sdlplatform

#endif
