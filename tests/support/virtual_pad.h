// An SDL virtual joystick with the standard controller layout, so that SDL's
// game-controller interface maps it as a pad: for tests without hardware.
#ifndef VELBOR_TESTS_SUPPORT_VIRTUAL_PAD_H
#define VELBOR_TESTS_SUPPORT_VIRTUAL_PAD_H

#include <SDL.h>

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

}  // namespace testing_support

#endif
