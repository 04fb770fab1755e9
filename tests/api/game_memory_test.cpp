// The games' memory table: one layout for every driver module of the
// catalogue, and the BCD score read the way the games show it.
#include "drivers/game_memory.h"

#include <gtest/gtest.h>

#include <array>

#include "drivers/catalogue.h"

namespace {

TEST(GameMemory, EveryDriverModuleHasALayout) {
    for (int i = 0; i < drivers::DriverCount; ++i) {
        const auto& driver = drivers::DriverAt(i);
        const drivers::GameMemory* memory = drivers::GameMemoryOf(driver.ModuleName);
        ASSERT_NE(memory, nullptr) << driver.ModuleName;
        EXPECT_NE(memory->Playing, memory->Attract) << driver.ModuleName;
        EXPECT_NE(memory->Playing, memory->CoinIn) << driver.ModuleName;
    }
    EXPECT_EQ(drivers::GameMemoryOf("galaxian"), nullptr);
}

TEST(GameMemory, TheScoreIsReadLowestDigitsFirst) {
    const struct {
        std::array<std::uint8_t, 4> bytes;
        std::uint32_t score;
    } cases[] = {
        {{0x00, 0x00, 0x00, 0x00}, 0},
        {{0x10, 0x00, 0x00, 0xFF}, 10},  // the fourth byte is not a digit pair
        {{0x90, 0x42, 0x01, 0x00}, 14290},
        {{0x99, 0x99, 0x99, 0x00}, 999999},
        {{0x0A, 0x00, 0x00, 0x00}, 10},  // a nibble above 9 counts with its value
    };
    for (const auto& c : cases) {
        const auto read = [&](std::uint16_t address) {
            return c.bytes.at(static_cast<std::size_t>(address - drivers::PacmanMemory.Score));
        };
        EXPECT_EQ(drivers::ReadBcdScore(drivers::PacmanMemory, read), c.score) << c.score;
    }
}

}  // namespace
