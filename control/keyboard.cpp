// The control panel on the keyboard: ten held-key flags by virtual-key code,
// Esc as the common stop and Enter as the start of the first game. A key
// pressed and released before the CPU has run a frame on it stays held for
// that one frame, so a quick tap still reaches the board.
#include "control/keyboard.h"

#include <array>

#include "control/machine.h"

namespace emu {
namespace {

struct MappedKey {
    std::int16_t code;
    bool pacmanhw::InputState::*flag;
};

// Tested in this order; codes are virtual-key codes.
constexpr std::array<MappedKey, MappedKeyCount> KeyMap{{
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

int KeyIndex(std::int16_t code) {
    for (std::size_t i = 0; i < KeyMap.size(); ++i) {
        if (KeyMap[i].code == code) return static_cast<int>(i);
    }
    return -1;
}

bool& Flag(pacmanhw::Board& board, std::size_t index) {
    return board.Input.*KeyMap[index].flag;
}

}  // namespace

bool Machine::PressKey(std::int16_t code) {
    const int index = KeyIndex(code);
    if (index < 0) return false;
    const auto i = static_cast<std::size_t>(index);
    bool& flag = Flag(*board_, i);
    if (!flag && run_.Phase == RunPhase::Running) keys_.PressedSinceFrame.set(i);
    keys_.HeldBackRelease.reset(i);
    flag = true;
    return true;
}

void Machine::ReleaseKey(std::int16_t code) {
    const int index = KeyIndex(code);
    if (index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    if (keys_.PressedSinceFrame.test(i) && run_.Phase == RunPhase::Running) {
        keys_.HeldBackRelease.set(i);
        return;
    }
    Flag(*board_, i) = false;
}

void Machine::HandleKeyDown(std::int16_t keyCode, std::int16_t) {
    if (keyCode == EscKey) {
        RequestStop();
        return;
    }
    if (PressKey(keyCode)) return;
    // Enter asks for Pacman only while no game is on screen.
    if (keyCode == EnterKey && !services_.windows->Surface(FullScreen()).Visible())
        startRequest_ = 0;
}

void Machine::HandleKeyUp(std::int16_t keyCode, std::int16_t) {
    ReleaseKey(keyCode);
}

void Machine::ReleaseHeldKeys() {
    for (std::size_t i = 0; i < KeyMap.size(); ++i) {
        if (Flag(*board_, i)) HandleKeyUp(KeyMap[i].code, 0);
    }
    ForgetPadPresses();
}

void Machine::EndKeyFrame() {
    for (std::size_t i = 0; i < KeyMap.size(); ++i) {
        if (keys_.HeldBackRelease.test(i)) Flag(*board_, i) = false;
    }
    keys_.HeldBackRelease.reset();
    keys_.PressedSinceFrame.reset();
}

}  // namespace emu
