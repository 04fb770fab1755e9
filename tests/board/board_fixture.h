// A board with every piece of state at its power-on value, for tests that
// touch the handlers, the decoders or the renderers.
#ifndef VELBOR_TESTS_BOARD_BOARD_FIXTURE_H
#define VELBOR_TESTS_BOARD_BOARD_FIXTURE_H

#include <gtest/gtest.h>

#include "drivers/describe_driver.h"
#include "drivers/modules.h"
#include "hardware/board_state.h"
#include "hardware/graphics_decoder.h"
#include "hardware/memory_planes.h"
#include "hardware/tile_tables.h"

class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pacmanhw::MachineMemory.fill(0);
        drivers::DescribeDriver(drivers::pacman::Driver);
        pacmanhw::Frames = {};
        pacmanhw::TilePixels = {};
        pacmanhw::SpritePixels = {};
        pacmanhw::Input = {};
        pacmanhw::Latches = {};
        pacmanhw::ScreenReady = false;
    }
};

#endif
