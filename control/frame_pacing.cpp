#include "control/frame_pacing.h"

#include "control/services.h"

namespace emu {
namespace {

constexpr std::int64_t SlotsPerSecond = 50;

FramePacing PacingState;

}  // namespace

FramePacing& Pacing() {
    return PacingState;
}

void InitFramePacing() {
    platform::PerformanceCounter& counter = *Services().counter;
    std::int64_t ticks = 0;
    if (!counter.Query(ticks)) {
        PacingState.PacingAvailable = false;
        PacingState.TicksPerFrame = 0;
        return;
    }
    PacingState.TicksPerFrame = (counter.Frequency() + SlotsPerSecond / 2) / SlotsPerSecond;
    PacingState.PacingAvailable = true;
}

bool PacingAvailable() {
    return PacingState.PacingAvailable;
}

void StartFrameSlot() {
    Services().counter->Query(PacingState.LastTick);
}

void ThrottleWait() {
    if (!PacingState.PacingAvailable) return;
    const Platform& services = Services();
    const std::int64_t slotEnd = PacingState.LastTick + PacingState.TicksPerFrame;
    std::int64_t now = 0;
    do {
        services.windows->PumpEvents();
        if (!services.counter->Query(now)) return;  // the counter stopped answering: no wait
    } while (now < slotEnd);
    PacingState.LastTick = now;
}

}  // namespace emu
