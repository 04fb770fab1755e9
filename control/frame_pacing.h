// Frame pacing: at most one frame per fiftieth of a second of the performance
// counter while throttling is on, pumping window events while it waits.
#ifndef VELBOR_CONTROL_FRAME_PACING_H
#define VELBOR_CONTROL_FRAME_PACING_H

#include <cstdint>

namespace emu {

// Tests the counter once at start-up.
void InitFramePacing();
bool PacingAvailable();

struct FramePacing {
    bool PacingAvailable = false;
    std::int64_t TicksPerFrame = 0;  // counter frequency / 50, rounded
    std::int64_t LastTick = 0;       // where the next slot is measured from
};

FramePacing& Pacing();

// LastTick = the counter now; at run start.
void StartFrameSlot();

// Spins, pumping events at least once, until the slot since LastTick has
// passed; LastTick then takes the counter value at which the wait ended.
void ThrottleWait();

}  // namespace emu

#endif
