// The joystick as the board's programs read it, for tests of the keys and pads.
#ifndef VELBOR_TESTS_SUPPORT_JOYSTICK_PORTS_H
#define VELBOR_TESTS_SUPPORT_JOYSTICK_PORTS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hardware/board.h"

namespace testing_support {

// The joystick as both ports show it: "U", "D", "L", "R" for each bit pulled low.
inline std::string Stick(pacmanhw::Board& board) {
    const std::uint8_t port0 = board.ReadHandler(0x5000), port1 = board.ReadHandler(0x5040);
    EXPECT_EQ(port0 & 15, port1 & 15) << "both ports carry the same joystick";
    std::string stick;
    if (!(port0 & 1)) stick += "U";
    if (!(port0 & 8)) stick += "D";
    if (!(port0 & 2)) stick += "L";
    if (!(port0 & 4)) stick += "R";
    return stick;
}

}  // namespace testing_support

#endif
