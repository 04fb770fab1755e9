// InitFramePacing and ThrottleWait on a counter the test drives.
#include <gtest/gtest.h>

#include <vector>

#include "control/emu.h"
#include "tests/support/test_platform.h"

namespace {

class FramePacing : public ::testing::Test {
  protected:
    testing_support::TestPlatform platform;
    emu::Machine& machine = platform.machine;
};

TEST_F(FramePacing, SlotIsTheFrequencyOverSixtyRounded) {
    struct Case {
        std::int64_t frequency, slot, pump;
    };
    const Case cases[] = {{3'579'545, 59'659, 7'159},
                          {10'000'000, 166'667, 20'000},
                          {1'000'000'000, 16'666'667, 2'000'000},
                          {30, 1, 0},
                          {29, 0, 0}};
    for (const Case& c : cases) {
        platform.counter.frequency = c.frequency;
        machine.InitFramePacing();
        EXPECT_TRUE(machine.PacingAvailable());
        EXPECT_EQ(machine.Pacing().TicksPerFrame, c.slot) << "frequency " << c.frequency;
        EXPECT_EQ(machine.Pacing().PumpTicks, c.pump) << "frequency " << c.frequency;
    }
}

// A machine given a counter tests it when it is made, with no call of its own.
TEST_F(FramePacing, ANewMachineTestsItsCounterAtOnce) {
    platform.counter.frequency = 6000;
    emu::Machine paced(platform.Services());
    EXPECT_TRUE(paced.PacingAvailable());
    EXPECT_EQ(paced.Pacing().TicksPerFrame, 100);

    platform.counter.available = false;
    EXPECT_FALSE(emu::Machine(platform.Services()).PacingAvailable()) << "a counter that fails";
    EXPECT_FALSE(emu::Machine().PacingAvailable()) << "no counter";
}

TEST_F(FramePacing, WithoutACounterThereIsNoWait) {
    platform.counter.available = false;
    machine.InitFramePacing();
    EXPECT_FALSE(machine.PacingAvailable());
    EXPECT_EQ(machine.Pacing().TicksPerFrame, 0);
    machine.ThrottleWait();
    EXPECT_EQ(platform.windows.PumpCount(), 0);
    EXPECT_TRUE(platform.counter.sleeps.empty());
}

TEST_F(FramePacing, SlowFramePumpsOnceAndRestartsTheSlotFromNow) {
    platform.counter.frequency = 6000;  // 100 ticks per frame
    machine.InitFramePacing();
    machine.Pacing().LastTick = 0;
    platform.counter.now = 1000;
    machine.ThrottleWait();
    EXPECT_EQ(platform.windows.PumpCount(), 1);
    EXPECT_TRUE(platform.counter.sleeps.empty());
    EXPECT_EQ(machine.Pacing().LastTick, 1000);
}

// A nanosecond counter that moves 1 us per query: the wait sleeps to the
// slot's end in steps of at most 2 ms with a pump before each, and never
// spins. The odd part of the sleep comes first, so the last pump is a whole
// step before the end. The next slot starts at this one's deadline.
TEST_F(FramePacing, SleepsToTheDeadlineWithPumpsEveryTwoMilliseconds) {
    constexpr std::int64_t Slot = 16'666'667, Pump = 2'000'000, Step = 1000;
    machine.InitFramePacing();
    platform.counter.step = Step;
    machine.StartFrameSlot();
    const std::int64_t start = machine.Pacing().LastTick;
    std::vector<std::int64_t> pumpedAt;
    platform.windows.SetPumpHook([&] { pumpedAt.push_back(platform.counter.now); });
    const int queriesBefore = platform.counter.queries;
    machine.ThrottleWait();

    EXPECT_EQ(machine.Pacing().LastTick - start, Slot);
    std::int64_t slept = 0;
    for (const std::int64_t sleep : platform.counter.sleeps) {
        EXPECT_GT(sleep, 0);
        EXPECT_LE(sleep, Pump);
        slept += sleep;
    }
    EXPECT_LE(slept, Slot);
    EXPECT_GE(slept, Slot - 2 * Step * static_cast<std::int64_t>(pumpedAt.size()));
    ASSERT_FALSE(pumpedAt.empty());
    EXPECT_EQ(pumpedAt.front(), start + Step);
    for (std::size_t i = 1; i < pumpedAt.size(); ++i)
        EXPECT_LE(pumpedAt[i] - pumpedAt[i - 1], Pump + 2 * Step) << "pump " << i;
    // the last pump comes a whole sleep before the deadline
    EXPECT_LE(pumpedAt.back(), start + Slot - Pump + 2 * Step);
    const auto queries = static_cast<std::size_t>(platform.counter.queries - queriesBefore);
    EXPECT_LE(queries, 2 * pumpedAt.size() + 1) << "no query but the one after each pump and sleep";
}

TEST_F(FramePacing, WaitsAreSpacedByAtLeastOneSlot) {
    platform.counter.frequency = 6000;  // 100 ticks per frame, sleeps of up to 12
    machine.InitFramePacing();
    platform.counter.step = 7;
    machine.StartFrameSlot();
    std::int64_t previous = machine.Pacing().LastTick;
    for (int wait = 0; wait < 5; ++wait) {
        const auto pumps = platform.windows.PumpCount();
        machine.ThrottleWait();
        const std::int64_t last = machine.Pacing().LastTick;
        EXPECT_EQ(last - previous, 100) << "slots follow one another from their deadlines";
        // a pump before every sleep: one per 12 ticks slept and 7 queried
        EXPECT_GE(platform.windows.PumpCount() - pumps, (100 - 6) / (12 + 7));
        previous = last;
    }
}

// A speaker that asks for longer or shorter slots to hold its queue.
class PacingSpeaker final : public platform::AudioOutput {
  public:
    double correction = 0;
    bool Open(int) override { return true; }
    void Queue(const std::int16_t*, int) override {}
    void Close() override {}
    bool RealTime() const override { return true; }
    double PaceCorrection() const override { return correction; }
};

TEST_F(FramePacing, TheSpeakersCorrectionStretchesOrShortensTheSlot) {
    PacingSpeaker speaker;
    emu::Platform services = platform.Services();
    services.audio = &speaker;
    machine.InstallPlatform(services);
    platform.counter.frequency = 6000;  // 100 ticks per frame
    platform.counter.step = 1;
    machine.InitFramePacing();
    const std::pair<double, std::int64_t> cases[] = {{0, 100}, {0.01, 101}, {-0.02, 98}};
    for (const auto& [correction, slot] : cases) {
        speaker.correction = correction;
        machine.StartFrameSlot();
        const std::int64_t start = machine.Pacing().LastTick;
        machine.ThrottleWait();
        EXPECT_EQ(machine.Pacing().LastTick - start, slot) << "correction " << correction;
    }
}

}  // namespace
