// The control panel on the keyboard: ten held-key flags by virtual-key code,
// Esc as the common stop and Enter as the start of the first game.
#include "control/keyboard.h"

#include <array>

#include "control/commands.h"
#include "control/display_modes.h"
#include "control/run_loop.h"
#include "control/services.h"
#include "hardware/board_state.h"

namespace emu {
namespace {

struct MappedKey {
    std::int16_t code;
    bool pacmanhw::InputState::*flag;
};

// Tested in this order; codes are virtual-key codes.
constexpr std::array<MappedKey, 10> KeyMap{{
    {52, &pacmanhw::InputState::Key4},
    {51, &pacmanhw::InputState::Key3},
    {50, &pacmanhw::InputState::Key2},
    {49, &pacmanhw::InputState::Key1},
    {17, &pacmanhw::InputState::KeyCtrl},
    {38, &pacmanhw::InputState::KeyUp},
    {40, &pacmanhw::InputState::KeyDown},
    {37, &pacmanhw::InputState::KeyLeft},
    {39, &pacmanhw::InputState::KeyRight},
    {84, &pacmanhw::InputState::KeyT},
}};

bool SetKey(std::int16_t code, bool held) {
    for (const MappedKey& key : KeyMap) {
        if (key.code != code) continue;
        pacmanhw::Input.*key.flag = held;
        return true;
    }
    return false;
}

// The Esc stop: the frame loop ends at its next test; the menus go idle.
void StopRun() {
    State().StopRequested = true;
    platform::WindowSystem& windows = *Services().windows;
    windows.SetPlayItemsEnabled(true);
    windows.SetStopEmulationEnabled(false);
}

}  // namespace

void HandleKeyDown(std::int16_t keyCode, std::int16_t) {
    if (keyCode == EscKey) {
        StopRun();
        return;
    }
    if (SetKey(keyCode, true)) return;
    // Enter starts Pacman only while no game is on screen.
    if (keyCode == EnterKey && !Services().windows->Surface(FullScreen()).Visible()) StartGame(0);
}

void HandleKeyUp(std::int16_t keyCode, std::int16_t) {
    SetKey(keyCode, false);
}

}  // namespace emu
