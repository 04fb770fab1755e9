// Key press and release with virtual-key codes (Machine's HandleKeyDown,
// HandleKeyUp, ReleaseHeldKeys and EndKeyFrame). Esc stops the running game
// (the one stop of the system); Enter asks for the first game while no game
// is on screen. A key pressed and released before the CPU has run a frame on
// it stays held for that one frame, so a quick tap still reaches the board.
// The keys the games read (coin, the two starts, the joystick) may be bound to
// other keys (Machine's BindKey); each works from one or more codes.
#ifndef VELBOR_CONTROL_KEYBOARD_H
#define VELBOR_CONTROL_KEYBOARD_H

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

namespace emu {

constexpr std::int16_t EscKey = 27;
constexpr std::int16_t EnterKey = 13;
constexpr std::size_t MappedKeyCount = 10;

using KeySet = std::bitset<MappedKeyCount>;

struct KeyboardState {
    KeySet PressedSinceFrame;  // went down since the CPU last ran a frame
    KeySet HeldBackRelease;    // released before any frame saw them down
    bool operator==(const KeyboardState&) const = default;
};

// The held-key flags in the key map's order: Key4, Key3, Key2, Key1, Ctrl,
// Up, Down, Left, Right, T.
constexpr std::size_t MaxCodesPerKey = 4;
// The virtual-key codes that work one flag; 0 marks an unused place.
using KeyCodes = std::array<std::int16_t, MaxCodesPerKey>;
using KeyCodeMap = std::array<KeyCodes, MappedKeyCount>;
inline constexpr KeyCodeMap DefaultKeyCodes{{
    {52},      // 4
    {51, 53},  // 3 and 5: a coin
    {50},      // 2: start two players
    {49},      // 1: start one player
    {17},      // Ctrl
    {38},      // Up
    {40},      // Down
    {37},      // Left
    {39},      // Right
    {84},      // T
}};

// The keys a player may bind, as the settings file names them, and the flag
// (its place in the key map) each one works.
enum class GameKey : std::uint8_t { Coin, Start1, Start2, Up, Down, Left, Right };
struct GameKeyRow {
    GameKey key;
    std::string_view name;  // in the settings file's [Keys] section
    std::string_view caption;
    std::size_t flag;
};
inline constexpr std::array<GameKeyRow, 7> GameKeys{{
    {GameKey::Coin, "Coin", "Insert a coin", 1},
    {GameKey::Start1, "Start1", "Start one player", 3},
    {GameKey::Start2, "Start2", "Start two players", 2},
    {GameKey::Up, "Up", "Joystick up", 5},
    {GameKey::Down, "Down", "Joystick down", 6},
    {GameKey::Left, "Left", "Joystick left", 7},
    {GameKey::Right, "Right", "Joystick right", 8},
}};

constexpr const GameKeyRow& RowOf(GameKey key) {
    return GameKeys[static_cast<std::size_t>(key)];
}

}  // namespace emu

#endif
