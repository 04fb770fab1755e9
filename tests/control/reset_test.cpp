// A reset is a fresh object. A machine that ran the board-test program with
// everything a user can switch on (keys and a pad held, sound, full screen
// with scan lines, frame skipping, a stored hi-score, other DIP switches)
// starts its next run on a board equal, member by member, to the board of a
// brand-new machine that made the same start, but for what is documented to
// carry over between runs: the held keys, the interrupt-enable latch and the
// run's SkipCount. And a new machine is a new machine whatever ran before it.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "platform/audio_output.h"
#include "tests/support/test_platform.h"

namespace {

using pacmanhw::Board;

constexpr std::int64_t HistoryFrames = 601;  // past the restore at 528; odd, so a frame is skipped
constexpr std::int16_t CoinKey = 51, StartKey = 49, LeftKey = 37;

// A recorder: it takes every frame, so every frame of a run makes sound.
class Recorder final : public platform::AudioOutput {
  public:
    bool Open(int) override { return true; }
    void Queue(const std::int16_t*, int count) override { samples += count; }
    void Close() override {}
    bool RealTime() const override { return false; }
    std::int64_t samples = 0;
};

// A platform over the board-test ROM set (with its waveform PROM) and a
// folder with a test program as Ms. Pacman's set, with sound recorded.
struct Host {
    Host() {
        games.Write("mspacman/mspacman.rom", MsPacmanImage());
        platform.files = platform::FileSystem(
            std::vector<std::string>{BOARDTEST_ROM_DIR, games.Path().string()});
        services.audio = &recorder;
        platform.machine.InstallPlatform(services);
    }
    static std::vector<std::uint8_t> MsPacmanImage() {
        std::vector<std::uint8_t> image = testing_support::TestProgramRomSet();
        image.resize(0xA000, 0x5A);
        return image;
    }

    testing_support::TempDir games;
    testing_support::TestPlatform platform;
    Recorder recorder;
    emu::Platform services = platform.Services();
};

template <auto Field>
bool Same(const Board& a, const Board& b) {
    return a.*Field == b.*Field;
}

// The members a new run starts afresh (Input and Latches are checked apart),
// and whether the history leaves each changed from a new machine's start of
// the same set, or of another set.
struct Member {
    const char* name;
    bool (*same)(const Board&, const Board&);
    bool changedForTheSameSet, changedForAnotherSet;
};
const Member FreshMembers[] = {
    {"MachineMemory", &Same<&Board::MachineMemory>, true, true},
    {"DipSwitches", &Same<&Board::DipSwitches>, true, true},
    {"ScreenReady", &Same<&Board::ScreenReady>, true, true},
    {"Palette", &Same<&Board::Palette>, false, false},
    {"Tiles", &Same<&Board::Tiles>, false, false},
    {"Frames", &Same<&Board::Frames>, true, true},
    {"TilePixels", &Same<&Board::TilePixels>, false, true},
    {"SpritePixels", &Same<&Board::SpritePixels>, false, true},
    {"Sound", &Same<&Board::Sound>, true, true},
};

std::array<int, 21> RegisterFields(const Z80Registers& r) {
    return {r.AF, r.BC,     r.DE, r.HL, r.AF2,  r.BC2,  r.DE2,    r.HL2,       r.IX, r.IY, r.SP,
            r.PC, r.MEMPTR, r.I,  r.R,  r.IFF1, r.IFF2, r.Halted, r.EIPending, r.IM, r.Q};
}

class Reset : public ::testing::Test {
  protected:
    // On used's machine: the board-test program run with coin and start
    // pressed, sound, full screen with scan lines for a while, frame skipping,
    // a stored hi-score restored and stored again, and the DIP switches
    // changed; it stops with Left and the pad's Up held.
    void History() {
        emu::Machine& machine = used->platform.machine;
        used->platform.settings.Save("Zepik", "PacmanHiScore", "20104", "80");
        machine.Settings().ScanLines = true;
        machine.Settings().SkipFrame = true;
        ASSERT_TRUE(machine.StartRun(drivers::DriverAt(0)));
        for (std::int64_t frame = 0; frame < HistoryFrames; ++frame) {
            machine.RunFrame();
            if (frame == 1 || frame == 300) machine.ToggleFullScreen();
            if (frame == 10) machine.HandleKeyDown(CoinKey, 0);
            if (frame == 12) machine.HandleKeyUp(CoinKey, 0);
            if (frame == 40) machine.HandleKeyDown(StartKey, 0);
            if (frame == 42) machine.HandleKeyUp(StartKey, 0);
            if (frame == 400) machine.Board().DipSwitches = 0x3F;
            if (frame == 590) {
                machine.HandleKeyDown(LeftKey, 0);
                machine.ApplyPadState(
                    platform::PadState().set(platform::Bit(platform::PadControl::Up)));
            }
        }
        machine.HandleKeyDown(emu::EscKey, 0);
        machine.EndRun();
        ASSERT_GT(used->recorder.samples, 0) << "the history made no sound";
        ASSERT_FALSE(machine.HiScoreStoreFailed());
        ASSERT_EQ(testing_support::Stored(used->platform.settings, "PacmanHiScore", 20104), "80");
    }

    std::unique_ptr<Host> used = std::make_unique<Host>();   // the machine that ran before
    std::unique_ptr<Host> fresh = std::make_unique<Host>();  // a new machine
};

struct NextGame {
    const char* module;
    bool sameSet;  // the set the history ran
};

void PrintTo(const NextGame& next, std::ostream* out) {
    *out << next.module;
}

class ResetForNextRun : public Reset, public ::testing::WithParamInterface<NextGame> {};

TEST_P(ResetForNextRun, StartsOnTheBoardOfANewMachineButForWhatCarriesOver) {
    emu::Machine& machine = used->platform.machine;
    History();
    const auto left = std::make_unique<Board>(machine.Board());
    const emu::RunState runLeft = machine.State();
    const drivers::GameDriver& driver = drivers::DriverAt(*drivers::FindDriver(GetParam().module));

    ASSERT_TRUE(machine.StartRun(driver));
    emu::Machine& newMachine = fresh->platform.machine;
    ASSERT_TRUE(newMachine.StartRun(driver));
    const Board &after = machine.Board(), &start = newMachine.Board();
    for (const Member& member : FreshMembers) {
        EXPECT_TRUE(member.same(after, start)) << member.name << " kept some of the last run";
        // Where the history left the member changed, the check above can fail.
        if (GetParam().sameSet ? member.changedForTheSameSet : member.changedForAnotherSet) {
            EXPECT_FALSE(member.same(*left, start)) << member.name << " was left as new";
        }
    }

    pacmanhw::InputState held{};
    held.KeyUp = held.KeyLeft = true;
    EXPECT_TRUE(after.Input == held) << "the held keys did not carry over as they were";
    EXPECT_TRUE(start.Input == pacmanhw::InputState{});
    ASSERT_NE(left->Latches.InterruptEnable, 0) << "the history never enabled the interrupt";
    EXPECT_EQ(after.Latches.InterruptEnable, left->Latches.InterruptEnable);
    EXPECT_EQ(start.Latches.InterruptEnable, 0);
    EXPECT_EQ(after.Latches.InterruptVector, start.Latches.InterruptVector);

    ASSERT_NE(runLeft.SkipCount, 0) << "the history ended on a drawn frame";
    const emu::RunState &run = machine.State(), &begun = newMachine.State();
    EXPECT_EQ(run.SkipCount, runLeft.SkipCount);
    EXPECT_EQ(begun.SkipCount, 0);
    EXPECT_EQ(run.LastRunEnd, emu::RunEnd::Stopped);  // how the last run ended
    EXPECT_EQ(begun.LastRunEnd, emu::RunEnd::None);
    EXPECT_EQ(run.StopRequested, begun.StopRequested);
    EXPECT_EQ(run.EmulationRunning, begun.EmulationRunning);
    EXPECT_EQ(run.HiScoreLoaded, begun.HiScoreLoaded);
    EXPECT_EQ(run.FrameCount, begun.FrameCount);
    EXPECT_EQ(run.CyclesPerFrame, begun.CyclesPerFrame);
    EXPECT_EQ(run.CycleBudget, begun.CycleBudget) << "no overshoot of the last run's frame";
    EXPECT_EQ(run.InterruptRequest, begun.InterruptRequest);
    EXPECT_EQ(run.Phase, begun.Phase);
    EXPECT_EQ(run.FramesCompleted, begun.FramesCompleted);
    EXPECT_EQ(RegisterFields(machine.Registers()), RegisterFields(newMachine.Registers()));
}

INSTANTIATE_TEST_SUITE_P(Games, ResetForNextRun,
                         ::testing::Values(NextGame{"pacman", true}, NextGame{"mspacman", false}),
                         [](const auto& next) { return std::string(next.param.module); });

// Nothing of a machine lives outside it: one made after another has run is
// the same as one made before.
TEST_F(Reset, ANewMachineEqualsOneMadeBeforeAnotherRan) {
    History();
    const auto later = std::make_unique<Host>();
    emu::Machine &before = fresh->platform.machine, &after = later->platform.machine;
    EXPECT_TRUE(after.State() == before.State());
    EXPECT_TRUE(after.State() == emu::RunState{});
    EXPECT_TRUE(after.Settings() == before.Settings());
    EXPECT_TRUE(after.Pacing() == before.Pacing());
    EXPECT_EQ(RegisterFields(after.Registers()), RegisterFields(before.Registers()));
    for (const Member& member : FreshMembers)
        EXPECT_TRUE(member.same(after.Board(), before.Board())) << member.name;
    EXPECT_TRUE(after.Board().Input == before.Board().Input);
    EXPECT_TRUE(after.Board().Latches == before.Board().Latches);
}

}  // namespace
