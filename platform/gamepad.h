// Game controllers: what the connected pads hold, merged over every pad, as
// the board's controls. Pads may come and go between two polls.
#ifndef VELBOR_PLATFORM_GAMEPAD_H
#define VELBOR_PLATFORM_GAMEPAD_H

#include <bitset>
#include <cstddef>

namespace platform {

// The board's controls a pad drives, in the order of a PadState's bits. Back
// is the pad's Back or Select button: not a board control, it leaves the game.
enum class PadControl : std::size_t { Up, Down, Left, Right, Coin, Start1, Start2, Back };
constexpr std::size_t PadControlCount = 8;

// Held controls: a bit is set while any connected pad holds that control.
using PadState = std::bitset<PadControlCount>;

constexpr std::size_t Bit(PadControl control) {
    return static_cast<std::size_t>(control);
}

class Gamepads {
  public:
    virtual ~Gamepads() = default;

    // Takes in the pads plugged in or out since the last call and returns
    // what the pads hold now; a pad that is gone holds nothing.
    virtual PadState Poll() = 0;
};

}  // namespace platform

#endif
