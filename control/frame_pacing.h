// Frame pacing: at most one frame per sixtieth of a second of the performance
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
    std::int64_t TicksPerFrame = 0;  // counter frequency / 60, rounded
    std::int64_t PumpTicks = 0;      // longest sleep between two pumps: 2 ms
    std::int64_t SpinTicks = 0;      // the slot's last stretch, spun: 0.5 ms
    std::int64_t LastTick = 0;       // where the next slot is measured from
};

FramePacing& Pacing();

// LastTick = the counter now; at run start.
void StartFrameSlot();

// Waits, pumping events at least once, until the slot since LastTick has
// passed: it sleeps in steps of at most PumpTicks, pumping before each, until
// SpinTicks before the slot's end, and spins the rest without pumping. LastTick
// then takes the counter value at which the wait ended.
void ThrottleWait();

}  // namespace emu

#endif
