// SDL virtual joysticks for tests without hardware: a pad with the standard
// controller layout, which SDL's game-controller interface maps, and a stick
// of no known type, which SDL has no mapping for. Needs no test framework, so
// that the test pad preloaded into the real program uses it too.
#ifndef VELBOR_TESTS_SUPPORT_VIRTUAL_PAD_H
#define VELBOR_TESTS_SUPPORT_VIRTUAL_PAD_H

#include <SDL.h>

#include <array>
#include <string>

namespace testing_support {

// Plugs the pad in; its device index, or -1 with SDL_GetError() saying why.
inline int AttachVirtualPad() {
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = "Velbor test pad";
    return SDL_JoystickAttachVirtualEx(&description);
}

constexpr const char* PlainStickName = "Velbor test stick";
constexpr Uint16 PlainStickVendor = 0x1234;

// Plugs in a joystick of no known type, so that SDL has no controller
// mapping for it: three axes, one hat, six buttons. Its vendor tells two
// sticks apart (and gives it a GUID a mapping can name). Its device index,
// or -1 with SDL_GetError() saying why.
inline int AttachPlainStick(Uint16 vendor = PlainStickVendor) {
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    description.naxes = 3;
    description.nhats = 1;
    description.nbuttons = 6;
    description.vendor_id = vendor;
    description.product_id = 0x5678;
    description.name = PlainStickName;
    return SDL_JoystickAttachVirtualEx(&description);
}

// A virtual device, opened by the index its attach call gave, moved through
// SDL's joystick calls and plugged in until unplugged. Each call says whether
// SDL took it, SDL_GetError() why not.
class VirtualDevice {
  public:
    explicit VirtualDevice(int deviceIndex) {
        if (deviceIndex < 0) return;
        joystick_ = SDL_JoystickOpen(deviceIndex);
        if (!joystick_) SDL_JoystickDetachVirtual(deviceIndex);
    }
    ~VirtualDevice() { Unplug(); }
    VirtualDevice(const VirtualDevice&) = delete;
    VirtualDevice& operator=(const VirtualDevice&) = delete;

    bool Plugged() const { return joystick_ != nullptr; }

    bool Button(int button, bool down) {
        return SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0) == 0;
    }
    bool Axis(int axis, int value) {
        return SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value)) == 0;
    }
    bool Hat(Uint8 value) { return SDL_JoystickSetVirtualHat(joystick_, 0, value) == 0; }

    std::string Guid() const {
        std::array<char, 33> text{};
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), text.data(),
                                  static_cast<int>(text.size()));
        return text.data();
    }

    // Closes the device and detaches it, found by its instance: its index
    // may have moved since it was attached.
    bool Unplug() {
        if (!joystick_) return true;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                return SDL_JoystickDetachVirtual(index) == 0;
        }
        return false;
    }

  private:
    SDL_Joystick* joystick_ = nullptr;
};

// Why SDL's virtual joysticks cannot be used here (no joystick support, or
// an SDL built without virtual devices), or empty when they can: one pad
// plugged in and out again.
inline std::string VirtualJoysticksMissing() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return std::string("SDL's joysticks do not start: ") + SDL_GetError();
    std::string why;
    {
        VirtualDevice pad(AttachVirtualPad());
        if (!pad.Plugged()) why = std::string("no SDL virtual joystick: ") + SDL_GetError();
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return why;
}

}  // namespace testing_support

#endif
