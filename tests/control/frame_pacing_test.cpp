// InitFramePacing and ThrottleWait on a counter the test drives.
#include <gtest/gtest.h>

#include "control/emu.h"
#include "control/frame_pacing.h"
#include "tests/support/test_platform.h"

namespace {

class FramePacing : public ::testing::Test {
  protected:
    testing_support::TestPlatform platform;
};

TEST_F(FramePacing, SlotIsTheFrequencyOverFiftyRounded) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {3'579'545, 71'591}, {10'000'000, 200'000}, {1'000'000'000, 20'000'000}, {49, 1}, {24, 0}};
    for (const auto& [frequency, ticks] : cases) {
        platform.counter.frequency = frequency;
        emu::InitFramePacing();
        EXPECT_TRUE(emu::PacingAvailable());
        EXPECT_EQ(emu::Pacing().TicksPerFrame, ticks) << "frequency " << frequency;
    }
}

TEST_F(FramePacing, WithoutACounterThereIsNoWait) {
    platform.counter.available = false;
    emu::InitFramePacing();
    EXPECT_FALSE(emu::PacingAvailable());
    EXPECT_EQ(emu::Pacing().TicksPerFrame, 0);
    emu::ThrottleWait();
    EXPECT_EQ(platform.windows.PumpCount(), 0);
}

TEST_F(FramePacing, SlowFramePumpsOnceAndRestartsTheSlotFromNow) {
    platform.counter.frequency = 5000;  // 100 ticks per frame
    emu::InitFramePacing();
    emu::Pacing().LastTick = 0;
    platform.counter.now = 1000;
    emu::ThrottleWait();
    EXPECT_EQ(platform.windows.PumpCount(), 1);
    EXPECT_EQ(emu::Pacing().LastTick, 1000);
}

TEST_F(FramePacing, WaitsAreSpacedByAtLeastOneSlot) {
    platform.counter.frequency = 5000;  // 100 ticks per frame
    emu::InitFramePacing();
    platform.counter.step = 7;
    emu::StartFrameSlot();
    std::int64_t previous = emu::Pacing().LastTick;
    for (int wait = 0; wait < 5; ++wait) {
        const auto pumps = platform.windows.PumpCount();
        emu::ThrottleWait();
        const std::int64_t last = emu::Pacing().LastTick;
        EXPECT_GE(last - previous, 100);
        EXPECT_LT(last - previous, 100 + 7);
        EXPECT_GT(platform.windows.PumpCount() - pumps, 1);  // it spun, pumping each pass
        previous = last;
    }
}

}  // namespace
