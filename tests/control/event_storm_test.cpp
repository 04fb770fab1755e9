// The frame loop under an event storm: thousands of key events in every
// frame's pump, Esc, Enter and Play commands interleaved, and a stop that
// comes in the middle of the throttle wait. The CPU must see the last state of
// every key, and a stop must end the run after the frame it came in, once,
// without a second run nested inside the first.
#include <array>
#include <map>
#include <random>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "programs/hiscore_keeper.h"
#include "tests/control/machine_fixture.h"

namespace hardening {
namespace {

constexpr int EventsPerFrame = 5000;
constexpr std::array<std::int16_t, 10> MappedKeys = {49, 50, 51, 52, 17, 38, 40, 37, 39, 84};
constexpr std::array<std::int16_t, 6> UnmappedKeys = {0, 13, 65, 255, -1, 32767};

// Which mapped keys the events left held, by MappedKeys index.
using HeldKeys = std::array<bool, MappedKeys.size()>;

int PortValue(const HeldKeys& held, bool portOne) {
    const auto is = [&](std::int16_t code) {
        return held[std::find(MappedKeys.begin(), MappedKeys.end(), code) - MappedKeys.begin()];
    };
    int sum = is(38) * 1 + is(37) * 2 + is(39) * 4 + is(40) * 8;
    sum += portOne ? is(49) * 32 + is(50) * 64 : is(51) * 32;
    return 255 - sum;
}

HeldKeys InputFlags(const emu::Machine& machine) {
    const pacmanhw::InputState& in = machine.Board().Input;
    return {in.Key1,  in.Key2,    in.Key3,    in.Key4,     in.KeyCtrl,
            in.KeyUp, in.KeyDown, in.KeyLeft, in.KeyRight, in.KeyT};
}

class EventStormTest : public MachineTest {
  protected:
    EventStormTest() {
        // A run nested in a pump would never see the outer hook's stop.
        windows.SetNestedHook([this] { machine.HandleKeyDown(EscKey, 0); });
        WriteBytes(romFolder / "pacman.rom", ProgramImage("hiscore_keeper"));
        for (const char* key : {"20104", "20105", "20106"})
            memoryStore.Save("Zepik", "PacmanHiScore", key, "42");
    }
    // A storm of presses and releases of mapped and unmapped keys with any
    // shift state; the held keys it leaves. seen: what the next frame sees,
    // which also holds each key that went down from up during the storm,
    // however it ended.
    HeldKeys Storm(HeldKeys held, HeldKeys& seen) {
        seen = {};
        for (int event = 0; event < EventsPerFrame; ++event) {
            const bool mapped = random_() % 4 != 0;
            const std::size_t which =
                random_() % (mapped ? MappedKeys.size() : UnmappedKeys.size());
            const std::int16_t code = mapped ? MappedKeys[which] : UnmappedKeys[which];
            const bool down = random_() % 2 == 0;
            const auto shift = static_cast<std::int16_t>(random_() % 8);
            if (down)
                machine.HandleKeyDown(code, shift);
            else
                machine.HandleKeyUp(code, shift);
            if (mapped && down && !held[which]) seen[which] = true;
            if (mapped) held[which] = down;
        }
        for (std::size_t key = 0; key < held.size(); ++key) seen[key] = seen[key] || held[key];
        return held;
    }

    void ExpectEndedOnceAfterFrame(std::int64_t frame) {
        EXPECT_EQ(machine.FramesCompleted(), frame + 1);
        EXPECT_EQ(windows.MaxDepth(), 1) << "a run was nested inside the event pump";
        EXPECT_EQ(machine.LastRunEnd(), emu::RunEnd::Stopped);
        EXPECT_EQ(machine.State().Phase, emu::RunPhase::Idle);
        EXPECT_FALSE(machine.EmulationRunning());
        EXPECT_FALSE(windows.Probe(0).Visible());
        EXPECT_TRUE(windows.PlayItemsEnabled());
        EXPECT_FALSE(windows.StopEmulationEnabled());
        EXPECT_FALSE(machine.TakeStartRequest().has_value())
            << "Enter on a running game asked for one";
        for (const char* key : {"20104", "20105", "20106"})  // stopped before the restore
            EXPECT_EQ(memoryStore.Get("Zepik", "PacmanHiScore", key, "lost"), "42");
    }

    std::mt19937 random_{4242};
};

TEST_F(EventStormTest, TheCpuSeesTheLastStateOfEveryKeyAndEveryTap) {
    HeldKeys held{}, seen{};
    int checkedFrames = 0;
    RunInLoop("pacman", 60, [&](std::int64_t frame) {
        if (frame > 0) {  // this frame's interrupt copied the ports the last storm left
            EXPECT_EQ(machine.RamPlane()[z80_programs::hiscore_keeper::Port0Copy],
                      PortValue(seen, false))
                << "frame " << frame;
            EXPECT_EQ(machine.RamPlane()[z80_programs::hiscore_keeper::Port1Copy],
                      PortValue(seen, true))
                << "frame " << frame;
            ++checkedFrames;
        }
        EXPECT_EQ(InputFlags(machine), held) << "taps released after frame " << frame;
        held = Storm(held, seen);
        EXPECT_EQ(InputFlags(machine), seen) << "frame " << frame;
    });
    EXPECT_EQ(checkedFrames, 59);
    EXPECT_EQ(machine.FramesCompleted(), 60);
    EXPECT_EQ(windows.MaxDepth(), 1) << "Enter during the run started a nested run";
    EXPECT_FALSE(machine.TakeStartRequest().has_value()) << "Enter on a running game asked for one";
}

TEST_F(EventStormTest, EscEnterAndPlayInterleavedEndTheRunAfterTheCurrentFrame) {
    constexpr std::int64_t StopFrame = 20;
    std::int64_t lastFrame = -1;
    windows.SetHook([&] {
        if (machine.State().Phase != emu::RunPhase::Running) return;
        lastFrame = machine.FramesCompleted() - 1;
        if (lastFrame != StopFrame) return;
        for (int round = 0; round < 1000; ++round) {
            machine.HandleKeyDown(EscKey, 0);
            machine.HandleKeyDown(EnterKey, 0);
            machine.StartGame(static_cast<std::int16_t>(round % drivers::DriverCount));
            machine.HandleKeyUp(EscKey, 0);
            machine.HandleKeyDown(MappedKeys[round % MappedKeys.size()], 0);
        }
    });
    machine.StartGame(0);
    EXPECT_EQ(lastFrame, StopFrame) << "a frame ran after the stop";
    ExpectEndedOnceAfterFrame(StopFrame);
}

// Ticks one per query, whatever it is asked to sleep; 6,000 per second makes a frame slot 100
// ticks.
class SteppingCounter final : public platform::PerformanceCounter {
  public:
    bool Query(std::int64_t& ticks) override {
        ticks = ++now_;
        return true;
    }
    std::int64_t Frequency() override { return 6000; }

  private:
    std::int64_t now_ = 0;
};

TEST_F(EventStormTest, AStopDuringTheThrottleWaitLetsTheWaitAndTheFrameFinish) {
    constexpr std::int64_t StopFrame = 5;
    constexpr int StopAtPump = 2;  // of the stop frame's pumps: the 1st is the frame's own
    SteppingCounter stepping;
    counter = &stepping;
    Install();
    machine.InitFramePacing();
    ASSERT_EQ(machine.Pacing().TicksPerFrame, 100);
    machine.Settings().Throttle = true;
    std::map<std::int64_t, int> pumpsInFrame;
    windows.SetHook([&] {
        if (machine.State().Phase != emu::RunPhase::Running) return;
        const std::int64_t frame = machine.FramesCompleted() - 1;
        if (++pumpsInFrame[frame] == StopAtPump && frame == StopFrame) {
            machine.HandleKeyDown(EscKey, 0);
            HeldKeys seen;
            Storm({}, seen);
        }
    });
    machine.StartGame(0);
    ASSERT_EQ(pumpsInFrame.size(), static_cast<std::size_t>(StopFrame + 1));
    // the frame's pump and the wait's, which ends it
    for (const auto& [frame, pumps] : pumpsInFrame) EXPECT_EQ(pumps, 2) << "frame " << frame;
    EXPECT_EQ(machine.State().FrameCount, StopFrame + 1) << "the stop frame did not count itself";
    ExpectEndedOnceAfterFrame(StopFrame);
}

}  // namespace
}  // namespace hardening
