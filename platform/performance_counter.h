// The high-resolution performance counter used for frame pacing.
#ifndef VELBOR_PLATFORM_PERFORMANCE_COUNTER_H
#define VELBOR_PLATFORM_PERFORMANCE_COUNTER_H

#include <cstdint>

namespace platform {

class PerformanceCounter {
  public:
    virtual ~PerformanceCounter() = default;

    // Reads the counter into ticks; false when the counter does not answer.
    virtual bool Query(std::int64_t& ticks) = 0;
    // Ticks per second.
    virtual std::int64_t Frequency() = 0;
    // Gives the processor away for about ticks (the host may oversleep a
    // little); a counter that cannot sleep returns at once.
    virtual void Sleep(std::int64_t ticks) { static_cast<void>(ticks); }
};

// The host's steady clock in nanoseconds (frequency 1,000,000,000).
PerformanceCounter& SteadyClockCounter();

}  // namespace platform

#endif
