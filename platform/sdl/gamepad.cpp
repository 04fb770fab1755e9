#include "platform/sdl/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace sdlplatform {
namespace {

using platform::Bit;
using platform::PadControl;

// A mapped pad's buttons on the board's controls: the one place they are
// mapped. X and Y both insert a coin, so either hand can reach one.
struct ButtonRow {
    SDL_GameControllerButton button;
    PadControl control;
};
constexpr std::array<ButtonRow, 10> ButtonMap{{
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadControl::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadControl::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadControl::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadControl::Right},
    {SDL_CONTROLLER_BUTTON_START, PadControl::Start1},
    {SDL_CONTROLLER_BUTTON_BACK, PadControl::Back},
    {SDL_CONTROLLER_BUTTON_A, PadControl::Start1},
    {SDL_CONTROLLER_BUTTON_B, PadControl::Start2},
    {SDL_CONTROLLER_BUTTON_X, PadControl::Coin},
    {SDL_CONTROLLER_BUTTON_Y, PadControl::Coin},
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

// A plain joystick: its first two axes as the left stick (x then y), its
// first hat as a d-pad, and its first four buttons, numbered from 0.
constexpr std::array<PadControl, 4> PlainButtonMap{
    {PadControl::Coin, PadControl::Start1, PadControl::Start2, PadControl::Coin}};
struct HatRow {
    Uint8 hatBit;
    PadControl control;
};
constexpr std::array<HatRow, 4> PlainHatMap{{
    {SDL_HAT_UP, PadControl::Up},
    {SDL_HAT_DOWN, PadControl::Down},
    {SDL_HAT_LEFT, PadControl::Left},
    {SDL_HAT_RIGHT, PadControl::Right},
}};
constexpr const char* PlainLayout =
    "first two axes or first hat steer, buttons 0 and 3 insert a coin, button 1 starts one "
    "player, button 2 two players";

void Steer(int value, const AxisRow& row, platform::PadState& held) {
    if (value < -DeadZone) held.set(Bit(row.towardLow));
    if (value > DeadZone) held.set(Bit(row.towardHigh));
}

platform::PadState HeldByController(SDL_GameController* pad) {
    platform::PadState held;
    for (const ButtonRow& row : ButtonMap) {
        if (SDL_GameControllerGetButton(pad, row.button)) held.set(Bit(row.control));
    }
    for (const AxisRow& row : AxisMap) Steer(SDL_GameControllerGetAxis(pad, row.axis), row, held);
    return held;
}

platform::PadState HeldByJoystick(SDL_Joystick* stick) {
    platform::PadState held;
    const int axes = std::min<int>(SDL_JoystickNumAxes(stick), AxisMap.size());
    for (int a = 0; a < axes; ++a)
        Steer(SDL_JoystickGetAxis(stick, a), AxisMap[static_cast<std::size_t>(a)], held);
    if (SDL_JoystickNumHats(stick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(stick, 0);
        for (const HatRow& row : PlainHatMap) {
            if (hat & row.hatBit) held.set(Bit(row.control));
        }
    }
    const int buttons = std::min<int>(SDL_JoystickNumButtons(stick), PlainButtonMap.size());
    for (int b = 0; b < buttons; ++b) {
        if (SDL_JoystickGetButton(stick, b))
            held.set(Bit(PlainButtonMap[static_cast<std::size_t>(b)]));
    }
    return held;
}

std::string GuidText(SDL_JoystickGUID guid) {
    std::array<char, 33> text{};
    SDL_JoystickGetGUIDString(guid, text.data(), static_cast<int>(text.size()));
    return text.data();
}

}  // namespace

SdlGamepads::SdlGamepads(std::optional<std::filesystem::path> configFolder) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C stays the program's
    available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!available_) return;
    const std::filesystem::path folder = configFolder ? *configFolder : DefaultConfigFolder();
    if (!folder.empty()) mappingFile_ = folder / "gamecontrollerdb.txt";
    // Before any device is opened, so that the devices present now are
    // opened with the user's mappings.
    if (!mappingFile_.empty()) LoadMappings(mappingFile_);
    OpenNewDevices();
}

SdlGamepads::~SdlGamepads() {
    for (const Device& device : devices_) {
        if (device.controller)
            SDL_GameControllerClose(device.controller);
        else
            SDL_JoystickClose(device.joystick);
    }
    if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::filesystem::path SdlGamepads::DefaultConfigFolder() {
    // The XDG base directories: a relative XDG_CONFIG_HOME is to be ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config && std::filesystem::path(config).is_absolute())
        return std::filesystem::path(config) / "velbor";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".config" / "velbor";
    return {};
}

int SdlGamepads::PlainJoystickCount() const {
    return static_cast<int>(std::count_if(devices_.begin(), devices_.end(),
                                          [](const Device& d) { return d.controller == nullptr; }));
}

platform::PadState SdlGamepads::Poll() {
    if (!available_) return {};
    SDL_PumpEvents();
    TakeHotPlugEvents();
    platform::PadState held;
    for (const Device& device : devices_)
        held |= device.controller ? HeldByController(device.controller)
                                  : HeldByJoystick(device.joystick);
    return held;
}

// A missing file is the usual case and says nothing. SDL reads only the
// lines for this platform and skips the lines it cannot parse; a file that
// cannot be read at all is named, with the system's reason where it does not
// open and SDL's where SDL cannot read it. What is not a file is not handed
// to SDL, which would take its size for a file's.
void SdlGamepads::LoadMappings(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) return;
    const char* why = nullptr;
    std::FILE* opened = nullptr;
    if (!error && !std::filesystem::is_regular_file(status))
        why = "not a file";
    else if (!(opened = std::fopen(file.c_str(), "rb")))
        why = std::strerror(errno);
    else if (SDL_GameControllerAddMappingsFromRW(SDL_RWFromFP(opened, SDL_TRUE), 1) < 0)
        why = SDL_GetError();
    if (why)
        std::fprintf(stderr, "velbor: cannot read controller mappings from %s: %s\n", file.c_str(),
                     why);
}

// Devices present at start arrive as "added" too. A game controller comes
// as both a joystick and a controller; either event opens whatever is new,
// found by instance. The other joystick and controller events are dropped:
// the state is read from the devices directly.
void SdlGamepads::TakeHotPlugEvents() {
    std::array<SDL_Event, 16> events;
    bool added = false;
    int count = 0;
    while ((count = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT,
                                   SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE)) > 0) {
        for (int e = 0; e < count; ++e) {
            const SDL_Event& event = events[static_cast<std::size_t>(e)];
            switch (event.type) {
                case SDL_JOYDEVICEADDED:
                case SDL_CONTROLLERDEVICEADDED: added = true; break;
                case SDL_JOYDEVICEREMOVED: Close(event.jdevice.which); break;
                case SDL_CONTROLLERDEVICEREMOVED: Close(event.cdevice.which); break;
                default: break;
            }
        }
    }
    if (added) OpenNewDevices();
}

// Every device not open yet, by its index now: an index an event named
// may have moved since, when another device went first.
void SdlGamepads::OpenNewDevices() {
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        if (id < 0) continue;
        const bool open = std::any_of(devices_.begin(), devices_.end(),
                                      [id](const Device& d) { return d.instanceId == id; });
        if (open) continue;
        if (SDL_IsGameController(index)) {
            if (SDL_GameController* pad = SDL_GameControllerOpen(index))
                devices_.push_back({id, pad, nullptr});
        } else {
            OpenPlainJoystick(index, id);
        }
    }
}

void SdlGamepads::OpenPlainJoystick(int deviceIndex, std::int32_t instanceId) {
    SDL_Joystick* stick = SDL_JoystickOpen(deviceIndex);
    if (!stick) return;
    devices_.push_back({instanceId, nullptr, stick});
    const char* name = SDL_JoystickName(stick);
    const std::string guid = GuidText(SDL_JoystickGetGUID(stick));
    if (!reported_.insert(guid).second) return;
    std::string where;
    if (!mappingFile_.empty())
        where = " (a mapping for it can go in " + mappingFile_.string() + ")";
    std::fprintf(stderr,
                 "velbor: joystick %s has no controller mapping; used as a plain joystick: %s; "
                 "GUID %s%s\n",
                 name ? name : "(unnamed)", PlainLayout, guid.c_str(), where.c_str());
}

void SdlGamepads::Close(std::int32_t instanceId) {
    const auto gone = std::find_if(devices_.begin(), devices_.end(), [instanceId](const Device& d) {
        return d.instanceId == instanceId;
    });
    if (gone == devices_.end()) return;
    if (gone->controller)
        SDL_GameControllerClose(gone->controller);
    else
        SDL_JoystickClose(gone->joystick);
    devices_.erase(gone);
}

}  // namespace sdlplatform
