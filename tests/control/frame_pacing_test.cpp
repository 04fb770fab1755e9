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
        std::int64_t frequency, slot, late;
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
        EXPECT_EQ(machine.Pacing().LateTicks, c.late) << "frequency " << c.frequency;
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

// A nanosecond counter that moves 1 us per query: the wait sleeps once, to
// the slot's deadline, then pumps once, so the next frame runs on the newest
// input; the next slot starts at this one's deadline.
TEST_F(FramePacing, SleepsOnceToTheDeadlineThenPumps) {
    constexpr std::int64_t Slot = 16'666'667, Step = 1000;
    machine.InitFramePacing();
    platform.counter.step = Step;
    machine.StartFrameSlot();
    const std::int64_t start = machine.Pacing().LastTick;
    std::vector<std::int64_t> pumpedAt;
    platform.windows.SetPumpHook([&] { pumpedAt.push_back(platform.counter.now); });
    machine.ThrottleWait();

    EXPECT_EQ(machine.Pacing().LastTick - start, Slot);
    ASSERT_EQ(platform.counter.sleeps.size(), 1u);
    EXPECT_EQ(platform.counter.sleeps[0], Slot - Step) << "from the query that began the wait";
    ASSERT_EQ(pumpedAt.size(), 1u);
    EXPECT_GE(pumpedAt[0], start + Slot) << "the pump comes after the sleep";
}

// A counter that moves 7 ticks a query: each wait wakes 7 ticks after its
// deadline, within the 12 a wait may be late, so the slots keep their
// deadlines; one pump each.
TEST_F(FramePacing, WaitsAreSpacedByAtLeastOneSlot) {
    platform.counter.frequency = 6000;  // 100 ticks per frame, 12 may be late
    machine.InitFramePacing();
    platform.counter.step = 7;
    machine.StartFrameSlot();
    std::int64_t previous = machine.Pacing().LastTick;
    for (int wait = 0; wait < 5; ++wait) {
        const auto pumps = platform.windows.PumpCount();
        machine.ThrottleWait();
        const std::int64_t last = machine.Pacing().LastTick;
        EXPECT_EQ(last - previous, 100) << "slots follow one another from their deadlines";
        EXPECT_EQ(platform.windows.PumpCount() - pumps, 1);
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
