// Whole runs of a small test program laid out as the pacman ROM set: the
// first-draw gate, interrupts through mode 2, the hi-score restore frame, the
// store at run end, frame skipping, throttling and the end in windowed mode.
// Runs are either the desktop's (StartGame, with the event pump's hook between
// frames) or stepped from outside (StartRun, RunFrame, EndRun).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/emu.h"
#include "drivers/catalogue.h"
#include "tests/support/test_platform.h"

namespace {

using testing_support::Stored;

// Tile 1 in palette 1 at video offset 0x41: column 27, row 3.
constexpr int TileX = 27 * 8, TileY = 3 * 8;

std::uint32_t TileColour() {
    return (*drivers::DriverAt(0).Palette)[1][3];
}

bool AllBlack(const headless::ImageSurface& surface) {
    return std::all_of(surface.Pixels().begin(), surface.Pixels().end(),
                       [](std::uint32_t pixel) { return pixel == 0; });
}

class WholeRun : public ::testing::Test {
  protected:
    WholeRun() : platform(folder.Path().string()) {
        folder.Write("pacman.rom", testing_support::TestProgramRomSet());
    }

    // The desktop's run: Pacman started as its Play item would; atFrame(k)
    // runs in the first pump after k frames, and Esc follows in the pump after
    // stopAfter frames.
    void Play(std::int64_t stopAfter, std::function<void(std::int64_t)> atFrame = {}) {
        stopAfter_ = stopAfter;
        lastFrame_ = -1;
        atFrame_ = std::move(atFrame);
        platform.windows.SetPumpHook([this] { Pump(); });
        machine.StartGame(0);
        platform.windows.SetPumpHook({});
    }

    // The run stepped from outside, with no hook on the pump: afterFrame(k)
    // runs after frame k, and the run ends after the last.
    void Step(std::int64_t frames, const std::function<void(std::int64_t)>& afterFrame = {}) {
        ASSERT_TRUE(machine.StartRun(drivers::DriverAt(0)));
        for (std::int64_t k = 1; k <= frames; ++k) {
            machine.RunFrame();
            ASSERT_EQ(machine.FramesCompleted(), k);
            if (afterFrame) afterFrame(k);
        }
        machine.EndRun();
    }

    std::uint8_t& RamByte(std::uint16_t address) { return machine.Board().RamByte(address); }

    std::uint16_t InterruptsCounted() {
        return static_cast<std::uint16_t>(RamByte(testing_support::InterruptCounter) |
                                          RamByte(testing_support::InterruptCounter + 1) << 8);
    }

    void SaveHiScore(int address, const char* value) {
        platform.settings.Save("Zepik", "PacmanHiScore", std::to_string(address), value);
    }

    testing_support::TempDir folder;
    testing_support::TestPlatform platform;
    emu::Machine& machine = platform.machine;
    std::function<void()> outsideFrameLoop;  // pumps of run start and run end
    int runStarts = 0;

  private:
    void Pump() {
        const emu::RunPhase phase = machine.State().Phase;
        if (phase == emu::RunPhase::Starting) ++runStarts;
        if (phase != emu::RunPhase::Running) {
            if (outsideFrameLoop) outsideFrameLoop();
            return;
        }
        const std::int64_t frames = machine.FramesCompleted();
        if (frames == lastFrame_) return;
        lastFrame_ = frames;
        if (atFrame_) atFrame_(frames);
        if (frames >= stopAfter_) machine.HandleKeyDown(emu::EscKey, 0);
    }

    std::int64_t stopAfter_ = 0;
    std::int64_t lastFrame_ = -1;
    std::function<void(std::int64_t)> atFrame_;
};

TEST_F(WholeRun, GateRestoreAndStoreHappenAtTheirFrames) {
    SaveHiScore(20104, "80");  // 1250 in BCD: 0x50 0x12 0x00
    SaveHiScore(20105, "18");
    SaveHiScore(20106, "0");
    const pacmanhw::Board& board = machine.Board();
    Play(600, [&](std::int64_t frames) {
        const auto& screen = platform.windows.Image(0);
        // The frame counter has counted the frame before its pump, up to its cap.
        EXPECT_EQ(machine.State().FrameCount, std::min<std::int64_t>(frames, 544)) << frames;
        if (frames == 1) {
            EXPECT_EQ(InterruptsCounted(), 0);  // interrupts start in frame 1
        }
        if (frames <= testing_support::GateInterrupt) {
            EXPECT_FALSE(board.ScreenReady) << frames;
            EXPECT_TRUE(board.Tiles.TileDirty[0x41]) << frames;
            EXPECT_TRUE(AllBlack(screen)) << "drawn before the gate, after frame " << frames;
        }
        if (frames == testing_support::GateInterrupt + 1) {
            EXPECT_TRUE(board.ScreenReady);
            EXPECT_EQ(screen.Pixel(TileX, TileY), TileColour());
            EXPECT_EQ(screen.Pixel(TileX + 7, TileY + 7), TileColour());
            EXPECT_EQ(screen.Pixel(TileX - 1, TileY), 0u);
        }
        if (frames == 528) {
            EXPECT_FALSE(machine.State().HiScoreLoaded);
            EXPECT_EQ(RamByte(0x4E88), 0x56);
            EXPECT_EQ(RamByte(0x43F0), 0x40);
        }
        if (frames == 529) {
            EXPECT_TRUE(machine.State().HiScoreLoaded);
            EXPECT_EQ(RamByte(0x4E88), 0x50);
            EXPECT_EQ(RamByte(0x4E89), 0x12);
            EXPECT_EQ(RamByte(0x4E8A), 0x00);
            // "    1250": the digits run leftwards on screen from 0x43F0 to 0x43ED.
            EXPECT_EQ(RamByte(0x43F1), 0x40);
            EXPECT_EQ(RamByte(0x43F0), 1);
            EXPECT_EQ(RamByte(0x43EF), 2);
            EXPECT_EQ(RamByte(0x43EE), 5);
            EXPECT_EQ(RamByte(0x43ED), 0);
        }
        if (frames == 550) RamByte(0x4E8A) = 0x07;  // the game raises its hi-score
        if (frames == 600) {
            EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20106), "0");  // not yet
        }
    });

    EXPECT_EQ(machine.LastRunEnd(), emu::RunEnd::Stopped);
    EXPECT_EQ(machine.FramesCompleted(), 600);  // the frame of the Esc completed, no other
    EXPECT_EQ(machine.State().FrameCount, 544);
    EXPECT_EQ(InterruptsCounted(), 599);
    EXPECT_EQ(RamByte(testing_support::WrongVectorMark), 0) << "the vector from OUT (0),A was lost";
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20104), "80");
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20105), "18");
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20106), "7");
    EXPECT_FALSE(machine.EmulationRunning());
    EXPECT_FALSE(platform.windows.Image(0).Visible());
    EXPECT_EQ(platform.windows.Caption(), "Velbor 0.10 - Pacman");
}

// A stepped frame is the emulated frame alone: no pump, no wait, even with
// the throttle on and a stop requested; the front end does those.
TEST_F(WholeRun, ASteppedFrameNeitherPumpsNorWaits) {
    platform.counter.frequency = 6000;  // 100 ticks per frame
    platform.counter.step = 1;          // a throttled frame would have to sleep
    machine.InitFramePacing();
    machine.Settings().Throttle = true;
    std::int64_t pumpsAtStart = -1;
    Step(5, [&](std::int64_t frames) {
        if (frames == 1) pumpsAtStart = platform.windows.PumpCount();
        if (frames == 2) machine.HandleKeyDown(emu::EscKey, 0);
        EXPECT_EQ(platform.windows.PumpCount(), pumpsAtStart) << frames;
        EXPECT_EQ(machine.State().FrameCount, frames);
    });
    EXPECT_EQ(pumpsAtStart, 1) << "the start's layout pumps once";
    EXPECT_TRUE(platform.counter.sleeps.empty());
    EXPECT_EQ(machine.FramesCompleted(), 5) << "a stop is the front end's to act on";
    EXPECT_EQ(machine.LastRunEnd(), emu::RunEnd::Stopped);
    EXPECT_FALSE(machine.EmulationRunning());
    EXPECT_FALSE(platform.windows.Image(0).Visible());
}

TEST_F(WholeRun, InterruptEnableLeftOnByTheLastRunRequestsOneBeforeTheFirstFrame) {
    machine.Board().Latches.InterruptEnable = 1;
    std::uint8_t markAfterFirstFrame = 0;
    std::uint16_t countedAfterFirstFrame = 0xFFFF;
    Step(3, [&](std::int64_t frames) {
        if (frames != 1) return;
        markAfterFirstFrame = RamByte(testing_support::WrongVectorMark);
        countedAfterFirstFrame = InterruptsCounted();
    });
    // Taken in the first frame, with the vector that call was given: 0, as the
    // run start left it, though the program sent 0x10 before enabling.
    EXPECT_EQ(markAfterFirstFrame, 0xEE);
    EXPECT_EQ(countedAfterFirstFrame, 0);
    EXPECT_EQ(InterruptsCounted(), 2);
    EXPECT_EQ(machine.Board().Latches.InterruptEnable, 1);  // survives the run's end
}

TEST_F(WholeRun, StopBeforeTheRestoreStoresNothingNotEvenOnClose) {
    SaveHiScore(20104, "80");
    Play(100, [&](std::int64_t frames) {
        if (frames == 50) machine.MainWindowClosing();
    });
    EXPECT_EQ(machine.FramesCompleted(), 50);
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20104), "80");
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20105), "");
}

TEST_F(WholeRun, ClosingTheWindowAfterTheRestoreStoresAtOnce) {
    Play(600, [&](std::int64_t frames) {
        if (frames != 530) return;
        RamByte(0x4E88) = 0x42;
        machine.MainWindowClosing();
        EXPECT_TRUE(machine.StopRequested());
        EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20104), "66");
        EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20106), "18");  // 0x12, the game's
    });
    EXPECT_EQ(machine.FramesCompleted(), 530);
}

// Esc and Stop Emulation handled in the pump of the run's start end the run
// after its first frame, leaving the menus, the caption and the picture as the
// same stop does later in a run.
TEST_F(WholeRun, StopDuringTheStartEndsTheRunAfterTheFirstFrame) {
    struct Stop {
        const char* name;
        void (*request)(emu::Machine&);
    };
    const Stop stops[] = {{"Esc", [](emu::Machine& m) { m.HandleKeyDown(emu::EscKey, 0); }},
                          {"Stop Emulation", [](emu::Machine& m) { m.StopEmulationCommand(); }}};
    struct Outcome {
        bool running, playEnabled, stopEnabled, pictureVisible;
        std::string caption;
        bool operator==(const Outcome&) const = default;
    };
    const auto outcome = [&] {
        return Outcome{machine.EmulationRunning(), platform.windows.PlayItemsEnabled(),
                       platform.windows.StopEmulationEnabled(), platform.windows.Image(0).Visible(),
                       platform.windows.Caption()};
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        Play(1000, [&](std::int64_t frames) {
            if (frames == 3) stop.request(machine);
        });
        ASSERT_EQ(machine.FramesCompleted(), 3);
        const Outcome later = outcome();

        outsideFrameLoop = [&] {
            if (machine.State().Phase == emu::RunPhase::Starting) stop.request(machine);
        };
        Play(1000);
        outsideFrameLoop = {};
        EXPECT_EQ(machine.FramesCompleted(), 1);
        EXPECT_EQ(machine.LastRunEnd(), emu::RunEnd::Stopped);
        EXPECT_TRUE(outcome() == later);
        EXPECT_FALSE(later.running);
        EXPECT_TRUE(later.playEnabled);
        EXPECT_FALSE(later.stopEnabled);
    }
}

// The full-screen picture after scan lines are switched on or off: laid out at
// the new size and showing nothing but the shown frame at the new scale, doubled on
// even rows or 1:1, black elsewhere.
::testing::AssertionResult ShowsShownFrameAtScale(const headless::ImageSurface& picture,
                                                  const pacmanhw::Board& board, int scale) {
    if (picture.Width() != scale * pacmanhw::ScreenWidth ||
        picture.Height() != scale * pacmanhw::ScreenHeight)
        return ::testing::AssertionFailure()
               << "picture " << picture.Width() << " x " << picture.Height();
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t expected =
                y % scale == 0 ? board.ShownColour(x / scale, y / scale) : 0;
            if (picture.Pixel(x, y) != expected)
                return ::testing::AssertionFailure()
                       << "pixel " << x << ", " << y << " is " << std::hex << picture.Pixel(x, y)
                       << ", not " << expected;
        }
    return ::testing::AssertionSuccess();
}

TEST_F(WholeRun, SwitchingScanLinesInFullScreenRepaintsTheWholePicture) {
    for (const bool from : {false, true}) {
        SCOPED_TRACE(from ? "scan lines off" : "scan lines on");
        machine.Settings().ScanLines = from;
        std::vector<::testing::AssertionResult> shown;
        Step(20, [&](std::int64_t frames) {
            if (frames == 1) machine.FullScreenCommand();
            if (frames == 10) machine.Settings().ScanLines = !from;
            if (frames != 9 && frames != 11) return;
            const pacmanhw::Board& board = machine.Board();
            EXPECT_EQ(board.ShownColour(TileX, TileY), TileColour());
            shown.push_back(ShowsShownFrameAtScale(platform.windows.Image(1), board,
                                                   machine.Settings().ScanLines ? 2 : 1));
        });
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_TRUE(shown[0]) << "before the switch";
        EXPECT_TRUE(shown[1]) << "after the switch";
    }
}

TEST_F(WholeRun, SkipFrameDrawsEveryOtherFrameFromWhereTheLastRunLeftOff) {
    for (const std::int16_t leftOver : {0, 1}) {
        machine.State().SkipCount = leftOver;
        machine.Settings().SkipFrame = true;
        std::vector<int> counts;
        Step(6, [&](std::int64_t) { counts.push_back(machine.State().SkipCount); });
        const std::vector<int> expected =
            leftOver == 0 ? std::vector<int>{1, 0, 1, 0, 1, 0} : std::vector<int>{0, 1, 0, 1, 0, 1};
        EXPECT_EQ(counts, expected) << "SkipCount " << leftOver << " at run start";
    }
}

TEST_F(WholeRun, ThrottleAddsOneWaitPassPerFrameWhenFramesAreSlow) {
    platform.counter.frequency = 6000;  // 100 ticks per frame
    platform.counter.step = 1000;       // every query is a slot later
    machine.InitFramePacing();
    machine.Settings().Throttle = true;
    Play(10);
    EXPECT_EQ(platform.windows.PumpCount(), 1 + 2 * 10);  // the layout's pump, then two per frame
}

// Enter in the pump of the run's end, with the main window's picture hidden
// by then, asks for Pacman; the start the front end makes of it there is
// refused, so no run starts inside the first one's end.
TEST_F(WholeRun, FullScreenRunEndsWindowedAndRefusesAStartWhileEnding) {
    machine.Settings().ScanLines = true;
    bool enterPressed = false;
    std::optional<std::int16_t> request;
    outsideFrameLoop = [&] {
        if (machine.State().Phase != emu::RunPhase::Ending || enterPressed) return;
        enterPressed = true;
        machine.HandleKeyDown(emu::EnterKey, 0);
        request = machine.TakeStartRequest();
        if (request) machine.StartGame(*request);
    };
    std::uint32_t line = 1, gap = 1;
    Play(12, [&](std::int64_t frames) {
        if (frames == 1) machine.FullScreenCommand();
        if (frames == 10) {
            line = platform.windows.Image(1).Pixel(2 * TileX, 2 * TileY);
            gap = platform.windows.Image(1).Pixel(2 * TileX, 2 * TileY + 1);
        }
    });

    EXPECT_EQ(line, TileColour()) << "scan-line renderer on the full-screen picture";
    EXPECT_EQ(gap, 0u);
    EXPECT_TRUE(enterPressed);
    EXPECT_EQ(request, std::optional<std::int16_t>(0)) << "Enter asked for Pacman";
    EXPECT_EQ(runStarts, 1) << "a second run started inside the first one's end";
    EXPECT_EQ(machine.FramesCompleted(), 12);
    EXPECT_EQ(machine.FullScreen(), 0);
    EXPECT_TRUE(platform.windows.WindowVisible(platform::Window::Main));
    EXPECT_FALSE(platform.windows.WindowVisible(platform::Window::FullScreen));
    EXPECT_FALSE(platform.windows.Image(0).Visible());
}

// Through the desktop's start and through a stepped one, the run ends before
// the CPU runs, with the message, and stores nothing.
TEST(MissingRomSet, EndsTheRunBeforeTheCpuRuns) {
    for (const bool stepped : {false, true}) {
        SCOPED_TRACE(stepped ? "StartRun" : "StartGame");
        testing_support::TempDir empty;
        testing_support::TestPlatform platform(empty.Path().string());
        emu::Machine& machine = platform.machine;
        platform.settings.Save("Zepik", "PacmanHiScore", "20104", "80");
        machine.State().HiScoreLoaded = true;  // as an earlier run left it
        if (stepped)
            EXPECT_FALSE(machine.StartRun(drivers::DriverAt(0)));
        else
            machine.StartGame(0);
        EXPECT_EQ(machine.LastRunEnd(), emu::RunEnd::MissingRomSet);
        EXPECT_EQ(machine.State().Phase, emu::RunPhase::Idle);
        EXPECT_EQ(machine.FramesCompleted(), 0);
        EXPECT_FALSE(machine.EmulationRunning());
        EXPECT_FALSE(platform.windows.Image(0).Visible());
        ASSERT_EQ(platform.messages.shown.size(), 1u);
        EXPECT_EQ(platform.messages.shown[0].text, "Missing RomSet");
        EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20104), "80");
        EXPECT_EQ(platform.settings.Sections().at("PacmanHiScore").size(), 1u);
        if (!stepped) {
            EXPECT_TRUE(platform.windows.PlayItemsEnabled());
            EXPECT_EQ(platform.windows.Caption(), "Velbor 0.10 - Pacman");
        }
    }
}

}  // namespace
