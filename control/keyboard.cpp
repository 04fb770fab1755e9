// The control panel on the keyboard: ten held-key flags by virtual-key code,
// Esc as the common stop and Enter as the start of the first game. A key
// pressed and released before the CPU has run a frame on it stays held for
// that one frame, so a quick tap still reaches the board.
#include "control/keyboard.h"

#include <array>
#include <bitset>

#include "control/commands.h"
#include "control/display_modes.h"
#include "control/gamepad_input.h"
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

using KeySet = std::bitset<KeyMap.size()>;
KeySet PressedSinceFrame;  // went down since the CPU last ran a frame
KeySet HeldBackRelease;    // released before any frame saw them down

int KeyIndex(std::int16_t code) {
    for (std::size_t i = 0; i < KeyMap.size(); ++i) {
        if (KeyMap[i].code == code) return static_cast<int>(i);
    }
    return -1;
}

bool& Flag(std::size_t index) {
    return pacmanhw::Input.*KeyMap[index].flag;
}

bool FramesRunning() {
    return State().Phase == RunPhase::Running;
}

bool PressKey(std::int16_t code) {
    const int index = KeyIndex(code);
    if (index < 0) return false;
    const auto i = static_cast<std::size_t>(index);
    if (!Flag(i) && FramesRunning()) PressedSinceFrame.set(i);
    HeldBackRelease.reset(i);
    Flag(i) = true;
    return true;
}

void ReleaseKey(std::int16_t code) {
    const int index = KeyIndex(code);
    if (index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    if (PressedSinceFrame.test(i) && FramesRunning()) {
        HeldBackRelease.set(i);
        return;
    }
    Flag(i) = false;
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
    if (PressKey(keyCode)) return;
    // Enter starts Pacman only while no game is on screen.
    if (keyCode == EnterKey && !Services().windows->Surface(FullScreen()).Visible()) StartGame(0);
}

void HandleKeyUp(std::int16_t keyCode, std::int16_t) {
    ReleaseKey(keyCode);
}

void ReleaseHeldKeys() {
    for (std::size_t i = 0; i < KeyMap.size(); ++i) {
        if (Flag(i)) HandleKeyUp(KeyMap[i].code, 0);
    }
    ForgetPadPresses();
}

void EndKeyFrame() {
    for (std::size_t i = 0; i < KeyMap.size(); ++i) {
        if (HeldBackRelease.test(i)) Flag(i) = false;
    }
    HeldBackRelease.reset();
    PressedSinceFrame.reset();
}

void ResetKeyboardState() {
    pacmanhw::Input = {};
    HeldBackRelease.reset();
    PressedSinceFrame.reset();
}

}  // namespace emu
