// A board with every piece of state at its power-on value, for tests that
// touch the handlers, the decoders or the renderers.
#ifndef VELBOR_TESTS_SUPPORT_BOARD_FIXTURE_H
#define VELBOR_TESTS_SUPPORT_BOARD_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "control/program_state.h"
#include "drivers/describe_driver.h"
#include "drivers/modules.h"
#include "hardware/board_state.h"
#include "hardware/graphics_decoder.h"
#include "hardware/memory_planes.h"
#include "hardware/tile_tables.h"

// The AccessPlane a driver's memory map gives, applied as the machine setup
// does it: entries 1.. in order, each Start through Start + Length inclusive,
// into a zeroed plane.
inline void ApplyMemoryMap(const drivers::GameDriver& driver) {
    std::fill_n(&pacmanhw::AccessByte(0), 0x10000, 0);
    for (std::size_t k = 1; k < driver.MemoryMap.size(); ++k) {
        const drivers::MemoryRegion& region = driver.MemoryMap[k];
        for (std::int32_t a = region.Start; a <= region.Start + region.Length; ++a) {
            pacmanhw::AccessByte(static_cast<std::uint16_t>(a)) = region.AccessType;
        }
    }
}

class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        emu::ResetProgramState();
        drivers::DescribeDriver(drivers::pacman::Driver);  // its palettes, not the black ones
    }
};

#endif
