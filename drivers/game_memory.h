// Where each game keeps what a player sees of its progress: the main state
// byte and its values, the lives left, the credits and the score. The
// research interface reads the reward, the lives and the end of a game here.
//
// Source: public RAM maps of these games, the Data Crystal wiki's maps of the
// maze game and of its "Ms." sequel and Chris Lomont's Pac-Man Emulation
// Guide (2008); not checked here on the games themselves. All eight games
// use the first game's layout. The bundled board-test program keeps its
// state, lives and score at the same places with the same values (its own
// module, boardtest, has the row of its own), so the whole path is tested on
// it.
#ifndef VELBOR_DRIVERS_GAME_MEMORY_H
#define VELBOR_DRIVERS_GAME_MEMORY_H

#include <array>
#include <cstdint>
#include <string_view>

namespace drivers {

struct GameMemory {
    std::uint16_t GameState;  // the game program's main state
    std::uint8_t Attract;     // its value with no credit and no game
    std::uint8_t CoinIn;      // a coin inserted, no game yet
    std::uint8_t Playing;     // a game runs
    std::uint16_t LivesLeft;
    std::uint16_t Credits;      // 0xFF shows free play
    std::uint16_t Score;        // player 1, BCD, lowest two digits first
    std::uint8_t ScoreBytes;    // of BCD digits; the byte after them is unused
    std::uint16_t PlayerCount;  // 0: one player
};

// The first game's layout, which the other seven and the board test keep.
inline constexpr GameMemory PacmanMemory{
    .GameState = 0x4E00,
    .Attract = 1,
    .CoinIn = 2,
    .Playing = 3,
    .LivesLeft = 0x4E14,
    .Credits = 0x4E6E,
    .Score = 0x4E80,
    .ScoreBytes = 3,
    .PlayerCount = 0x4E70,
};

struct GameMemoryEntry {
    std::string_view ModuleName;
    const GameMemory* Memory;
};

// One row per driver module.
inline constexpr std::array<GameMemoryEntry, 9> GameMemoryTable{{
    {"pacman", &PacmanMemory},
    {"pacmanx", &PacmanMemory},
    {"pacmanm", &PacmanMemory},
    {"pacplusx", &PacmanMemory},
    {"puckmanx", &PacmanMemory},
    {"mspacman", &PacmanMemory},
    {"hangly", &PacmanMemory},
    {"hanglyx", &PacmanMemory},
    {"boardtest", &PacmanMemory},
}};

// The layout of a driver module, or nullptr for a module without one.
constexpr const GameMemory* GameMemoryOf(std::string_view moduleName) {
    for (const GameMemoryEntry& entry : GameMemoryTable)
        if (entry.ModuleName == moduleName) return entry.Memory;
    return nullptr;
}

// The score as a number: the BCD bytes from the lowest two digits up; a
// nibble above 9 counts with its own value, as the games' display code does.
template <class ReadByte>
constexpr std::uint32_t ReadBcdScore(const GameMemory& memory, ReadByte readByte) {
    std::uint32_t value = 0, scale = 1;
    for (int i = 0; i < memory.ScoreBytes; ++i) {
        const std::uint8_t b = readByte(static_cast<std::uint16_t>(memory.Score + i));
        value += scale * (10u * (b >> 4) + (b & 0x0Fu));
        scale *= 100;
    }
    return value;
}

}  // namespace drivers

#endif
