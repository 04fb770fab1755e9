#include "control/frame_pacing.h"

#include <cmath>

#include "control/machine.h"

namespace emu {
namespace {

constexpr std::int64_t SlotsPerSecond = 60;
constexpr std::int64_t PumpsPerSecond = 500;  // a pump at least every 2 ms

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

// Pumps, then sleeps in steps of at most PumpTicks with a pump before each,
// until sleepEnd. The odd part is slept first, so the last pump comes a whole
// step before sleepEnd and a slow pump shortens a sleep, not the slot. False
// when the counter stops answering (no wait).
bool Machine::SleepUntil(std::int64_t sleepEnd, std::int64_t& now) {
    const Platform& services = services_;
    const std::int64_t step = pacing_.PumpTicks;
    for (;;) {
        services.windows->PumpEvents();
        if (!services.counter->Query(now)) return false;
        if (now >= sleepEnd) return true;
        const std::int64_t left = sleepEnd - now;
        services.counter->Sleep(step > 0 && left > step ? (left - 1) % step + 1 : left);
        if (!services.counter->Query(now)) return false;
        if (now >= sleepEnd) return true;
    }
}

void Machine::InitFramePacing() {
    platform::PerformanceCounter& counter = *services_.counter;
    std::int64_t ticks = 0;
    if (!counter.Query(ticks)) {
        pacing_.PacingAvailable = false;
        pacing_.TicksPerFrame = 0;
        pacing_.PumpTicks = 0;
        return;
    }
    const std::int64_t frequency = counter.Frequency();
    pacing_.TicksPerFrame = Rounded(frequency, SlotsPerSecond);
    pacing_.PumpTicks = Rounded(frequency, PumpsPerSecond);
    pacing_.PacingAvailable = true;
}

void Machine::StartFrameSlot() {
    services_.counter->Query(pacing_.LastTick);
}

void Machine::ThrottleWait() {
    if (!pacing_.PacingAvailable) return;
    const std::int64_t slotEnd = pacing_.LastTick + SlotTicks();
    std::int64_t now = 0;
    if (!SleepUntil(slotEnd, now)) return;
    // Slots follow one another from their deadlines, so that the few
    // microseconds a sleep oversleeps do not add up; a frame later than a
    // pump's step starts the next slot from now instead of hurrying after it.
    pacing_.LastTick = now - slotEnd <= pacing_.PumpTicks ? slotEnd : now;
}

}  // namespace emu
