// A board with every piece of state at its power-on value, for tests that
// touch the handlers, the decoders or the renderers.
#ifndef VELBOR_TESTS_SUPPORT_BOARD_FIXTURE_H
#define VELBOR_TESTS_SUPPORT_BOARD_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "drivers/modules.h"
#include "hardware/board.h"

// The AccessPlane a driver's memory map gives, applied as the machine setup
// does it: entries 1.. in order, each Start through Start + Length inclusive,
// into a zeroed plane.
inline void ApplyMemoryMap(pacmanhw::Board& board, const drivers::GameDriver& driver) {
    std::fill_n(&board.AccessByte(0), 0x10000, 0);
    for (std::size_t k = 1; k < driver.MemoryMap.size(); ++k) {
        const drivers::MemoryRegion& region = driver.MemoryMap[k];
        for (std::int32_t a = region.Start; a <= region.Start + region.Length; ++a) {
            board.AccessByte(static_cast<std::uint16_t>(a)) = region.AccessType;
        }
    }
}

// A fresh board with the Pacman palettes (not the black ones), on the heap:
// a board is too large for a test's stack.
class BoardTest : public ::testing::Test {
  protected:
    BoardTest() { board.UsePalettes(drivers::pacman::Driver.Palette); }

    std::unique_ptr<pacmanhw::Board> boardObject = std::make_unique<pacmanhw::Board>();
    pacmanhw::Board& board = *boardObject;
};

#endif
