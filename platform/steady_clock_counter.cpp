// The performance counter over std::chrono::steady_clock, in nanoseconds.
#include <chrono>
#include <thread>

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
    void Sleep(std::int64_t ticks) override {
        std::this_thread::sleep_for(std::chrono::nanoseconds(ticks));
    }
};

}  // namespace

PerformanceCounter& SteadyClockCounter() {
    static SteadyClock counter;
    return counter;
}

}  // namespace platform
