#include "control/frame_pacing.h"

#include <cmath>

#include "control/services.h"

namespace emu {
namespace {

constexpr std::int64_t SlotsPerSecond = 60;
constexpr std::int64_t PumpsPerSecond = 500;   // a pump at least every 2 ms
constexpr std::int64_t SpinsPerSecond = 2000;  // the last 0.5 ms of a slot is spun

std::int64_t Rounded(std::int64_t frequency, std::int64_t perSecond) {
    return (frequency + perSecond / 2) / perSecond;
}

FramePacing PacingState;

// The frame slot, stretched or shortened by the fraction a speaker asks for to
// keep its queue steady against its own clock.
std::int64_t SlotTicks() {
    const platform::AudioOutput* audio = Services().audio;
    const double correction = audio != nullptr ? audio->PaceCorrection() : 0.0;
    return PacingState.TicksPerFrame +
           std::llround(static_cast<double>(PacingState.TicksPerFrame) * correction);
}

// Pumps, then sleeps in steps of at most PumpTicks with a pump before each,
// until sleepEnd. The odd part is slept first, so the last pump comes a whole
// step before sleepEnd and a slow pump shortens a sleep, not the slot. False
// when the counter stops answering (no wait).
bool SleepUntil(std::int64_t sleepEnd, std::int64_t& now) {
    const Platform& services = Services();
    const std::int64_t step = PacingState.PumpTicks;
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
        PacingState.PumpTicks = 0;
        PacingState.SpinTicks = 0;
        return;
    }
    const std::int64_t frequency = counter.Frequency();
    PacingState.TicksPerFrame = Rounded(frequency, SlotsPerSecond);
    PacingState.PumpTicks = Rounded(frequency, PumpsPerSecond);
    PacingState.SpinTicks = Rounded(frequency, SpinsPerSecond);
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
    const std::int64_t slotEnd = PacingState.LastTick + SlotTicks();
    std::int64_t now = 0;
    if (!SleepUntil(slotEnd - PacingState.SpinTicks, now)) return;
    // The last stretch is spun without pumping, so that the wait ends on time.
    while (now < slotEnd) {
        if (!Services().counter->Query(now)) return;
    }
    PacingState.LastTick = now;
}

}  // namespace emu
