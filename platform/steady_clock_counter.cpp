// The performance counter over std::chrono::steady_clock, in nanoseconds.
#include <chrono>

#include "platform/performance_counter.h"

namespace platform {
namespace {

class SteadyClock final : public PerformanceCounter {
  public:
    bool Query(std::int64_t& ticks) override {
        ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count();
        return true;
    }
    std::int64_t Frequency() override { return 1'000'000'000; }
};

}  // namespace

PerformanceCounter& SteadyClockCounter() {
    static SteadyClock counter;
    return counter;
}

}  // namespace platform
