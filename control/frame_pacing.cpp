#include "control/frame_pacing.h"

#include <cmath>

#include "control/machine.h"

namespace emu {
namespace {

constexpr std::int64_t SlotsPerSecond = 60;
constexpr std::int64_t LateSlotsPerSecond = 500;  // a wait 2 ms late restarts the slots

std::int64_t Rounded(std::int64_t frequency, std::int64_t perSecond) {
    return (frequency + perSecond / 2) / perSecond;
}

}  // namespace

// The frame slot, stretched or shortened by the fraction a speaker asks for to
// keep its queue steady against its own clock.
std::int64_t Machine::SlotTicks() const {
    const platform::AudioOutput* audio = services_.audio;
    const double correction = audio != nullptr ? audio->PaceCorrection() : 0.0;
    return pacing_.TicksPerFrame +
           std::llround(static_cast<double>(pacing_.TicksPerFrame) * correction);
}

void Machine::InitFramePacing() {
    platform::PerformanceCounter& counter = *services_.counter;
    std::int64_t ticks = 0;
    if (!counter.Query(ticks)) {
        pacing_.PacingAvailable = false;
        pacing_.TicksPerFrame = 0;
        pacing_.LateTicks = 0;
        return;
    }
    const std::int64_t frequency = counter.Frequency();
    pacing_.TicksPerFrame = Rounded(frequency, SlotsPerSecond);
    pacing_.LateTicks = Rounded(frequency, LateSlotsPerSecond);
    pacing_.PacingAvailable = true;
}

void Machine::StartFrameSlot() {
    services_.counter->Query(pacing_.LastTick);
}

// One sleep to the slot's deadline, then one pump: the next frame runs on the
// newest input, and the wait wakes the program once a frame, not every few
// milliseconds. Slots follow one another from their deadlines, so that what a
// sleep oversleeps does not add up; a wait that ends later than LateTicks
// after its deadline starts the next slot from now instead of hurrying after it.
void Machine::ThrottleWait() {
    if (!pacing_.PacingAvailable) return;
    platform::PerformanceCounter& counter = *services_.counter;
    const std::int64_t slotEnd = pacing_.LastTick + SlotTicks();
    std::int64_t now = 0;
    if (!counter.Query(now)) return;
    if (now < slotEnd) {
        counter.Sleep(slotEnd - now);
        if (!counter.Query(now)) return;
    }
    services_.windows->PumpEvents();
    pacing_.LastTick = now - slotEnd <= pacing_.LateTicks ? slotEnd : now;
}

}  // namespace emu
