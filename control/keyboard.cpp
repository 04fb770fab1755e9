// The control panel on the keyboard: ten held-key flags by virtual-key codes,
// Esc as the common stop and Enter as the start of the first game. A key
// pressed and released before the CPU has run a frame on it stays held for
// that one frame, so a quick tap still reaches the board.
#include "control/keyboard.h"

#include <algorithm>
#include <array>

#include "control/machine.h"

namespace emu {
namespace {

// The held-key flags, in the order of DefaultKeyCodes; codes are tested in
// this order.
constexpr std::array<bool pacmanhw::InputState::*, MappedKeyCount> KeyFlags{{
    &pacmanhw::InputState::Key4,
    &pacmanhw::InputState::Key3,
    &pacmanhw::InputState::Key2,
    &pacmanhw::InputState::Key1,
    &pacmanhw::InputState::KeyCtrl,
    &pacmanhw::InputState::KeyUp,
    &pacmanhw::InputState::KeyDown,
    &pacmanhw::InputState::KeyLeft,
    &pacmanhw::InputState::KeyRight,
    &pacmanhw::InputState::KeyT,
}};

int KeyIndex(const KeyCodeMap& map, std::int16_t code) {
    if (code == 0) return -1;
    for (std::size_t i = 0; i < map.size(); ++i) {
        for (const std::int16_t mapped : map[i])
            if (mapped == code) return static_cast<int>(i);
    }
    return -1;
}

bool IsGameFlag(std::size_t index) {
    return std::any_of(GameKeys.begin(), GameKeys.end(),
                       [index](const GameKeyRow& row) { return row.flag == index; });
}

bool& Flag(pacmanhw::Board& board, std::size_t index) {
    return board.Input.*KeyFlags[index];
}

}  // namespace

bool Machine::PressKey(std::int16_t code) {
    const int index = KeyIndex(keyCodes_, code);
    if (index < 0) return false;
    const auto i = static_cast<std::size_t>(index);
    bool& flag = Flag(*board_, i);
    if (!flag && run_.Phase == RunPhase::Running) keys_.PressedSinceFrame.set(i);
    keys_.HeldBackRelease.reset(i);
    flag = true;
    return true;
}

void Machine::ReleaseKey(std::int16_t code) {
    const int index = KeyIndex(keyCodes_, code);
    if (index >= 0) ReleaseFlag(static_cast<std::size_t>(index));
}

void Machine::ReleaseFlag(std::size_t i) {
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
    for (std::size_t i = 0; i < KeyFlags.size(); ++i) {
        if (Flag(*board_, i)) ReleaseFlag(i);
    }
    ForgetPadPresses();
}

void Machine::EndKeyFrame() {
    for (std::size_t i = 0; i < KeyFlags.size(); ++i) {
        if (keys_.HeldBackRelease.test(i)) Flag(*board_, i) = false;
    }
    keys_.HeldBackRelease.reset();
    keys_.PressedSinceFrame.reset();
}

// A code works one flag only: the game key bound takes its codes from every
// other game key, and the flags no game reads (4, Ctrl, T) keep those of
// their own codes that no game key holds.
void Machine::BindKey(GameKey key, std::span<const std::int16_t> codes) {
    const std::size_t flag = RowOf(key).flag;
    if (Flag(*board_, flag)) ReleaseFlag(flag);
    KeyCodes& bound = keyCodes_[flag];
    bound = {};
    std::copy_n(codes.begin(), std::min(codes.size(), bound.size()), bound.begin());
    const auto heldBy = [this](std::size_t i, std::int16_t code) {
        return code != 0 &&
               std::find(keyCodes_[i].begin(), keyCodes_[i].end(), code) != keyCodes_[i].end();
    };
    for (const GameKeyRow& row : GameKeys) {
        if (row.flag == flag) continue;
        for (std::int16_t& code : keyCodes_[row.flag])
            if (heldBy(flag, code)) code = 0;
    }
    for (std::size_t i = 0; i < keyCodes_.size(); ++i) {
        if (IsGameFlag(i)) continue;
        keyCodes_[i] = DefaultKeyCodes[i];
        for (std::int16_t& code : keyCodes_[i]) {
            for (const GameKeyRow& row : GameKeys)
                if (heldBy(row.flag, code)) code = 0;
        }
    }
}

}  // namespace emu
