#include "platform/sdl/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <array>

namespace sdlplatform {
namespace {

using platform::Bit;
using platform::PadControl;

// The pad's buttons on the board's controls: the one place they are mapped.
struct ButtonRow {
    SDL_GameControllerButton button;
    PadControl control;
};
constexpr std::array<ButtonRow, 8> ButtonMap{{
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadControl::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadControl::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadControl::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadControl::Right},
    {SDL_CONTROLLER_BUTTON_START, PadControl::Start1},
    {SDL_CONTROLLER_BUTTON_BACK, PadControl::Coin},
    {SDL_CONTROLLER_BUTTON_A, PadControl::Start1},
    {SDL_CONTROLLER_BUTTON_B, PadControl::Start2},
}};

// The left stick: past the dead zone toward either end, a direction.
struct AxisRow {
    SDL_GameControllerAxis axis;
    PadControl towardLow, towardHigh;
};
constexpr std::array<AxisRow, 2> AxisMap{{
    {SDL_CONTROLLER_AXIS_LEFTX, PadControl::Left, PadControl::Right},
    {SDL_CONTROLLER_AXIS_LEFTY, PadControl::Up, PadControl::Down},
}};
constexpr int DeadZone = 32767 * 30 / 100;  // of the stick's travel

platform::PadState HeldBy(SDL_GameController* pad) {
    platform::PadState held;
    for (const ButtonRow& row : ButtonMap) {
        if (SDL_GameControllerGetButton(pad, row.button)) held.set(Bit(row.control));
    }
    for (const AxisRow& row : AxisMap) {
        const int value = SDL_GameControllerGetAxis(pad, row.axis);
        if (value < -DeadZone) held.set(Bit(row.towardLow));
        if (value > DeadZone) held.set(Bit(row.towardHigh));
    }
    return held;
}

}  // namespace

SdlGamepads::SdlGamepads() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C stays the program's
    available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlGamepads::~SdlGamepads() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

platform::PadState SdlGamepads::Poll() {
    if (!available_) return {};
    SDL_PumpEvents();
    TakeHotPlugEvents();
    platform::PadState held;
    for (SDL_GameController* pad : pads_) held |= HeldBy(pad);
    return held;
}

// Pads present at start arrive as "added" too. The other joystick and
// controller events are dropped: the state is read from the pads directly.
void SdlGamepads::TakeHotPlugEvents() {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_CONTROLLERDEVICEADDED,
                          SDL_CONTROLLERDEVICEREMOVED) > 0) {
        if (event.type == SDL_CONTROLLERDEVICEADDED)
            Open(event.cdevice.which);
        else
            Close(event.cdevice.which);
    }
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
}

void SdlGamepads::Open(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (SDL_GameControllerFromInstanceID(id)) return;  // already open
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) pads_.push_back(pad);
}

void SdlGamepads::Close(int instanceId) {
    const auto gone =
        std::find_if(pads_.begin(), pads_.end(), [instanceId](SDL_GameController* pad) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instanceId;
        });
    if (gone == pads_.end()) return;
    SDL_GameControllerClose(*gone);
    pads_.erase(gone);
}

}  // namespace sdlplatform
