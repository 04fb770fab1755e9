// Frame pacing: at most one frame per sixtieth of a second of the performance
// counter while throttling is on, pumping window events as each wait ends
// (Machine's InitFramePacing, StartFrameSlot and ThrottleWait).
#ifndef VELBOR_CONTROL_FRAME_PACING_H
#define VELBOR_CONTROL_FRAME_PACING_H

#include <cstdint>

namespace emu {

struct FramePacing {
    bool PacingAvailable = false;
    std::int64_t TicksPerFrame = 0;  // counter frequency / 60, rounded
    std::int64_t LateTicks = 0;      // how late a wait may end and keep the slots: 2 ms
    std::int64_t LastTick = 0;       // where the next slot is measured from
    bool operator==(const FramePacing&) const = default;
};

}  // namespace emu

#endif
