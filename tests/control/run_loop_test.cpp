// Whole runs of a small test program laid out as the pacman ROM set: the
// first-draw gate, interrupts through mode 2, the hi-score restore frame, the
// store at run end, frame skipping, throttling and the end in windowed mode.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/emu.h"
#include "control/run_loop.h"
#include "drivers/catalogue.h"
#include "hardware/board_state.h"
#include "hardware/memory_planes.h"
#include "hardware/tile_tables.h"
#include "tests/support/test_platform.h"

namespace {

using pacmanhw::RamByte;
using testing_support::Stored;

// Tile 1 in palette 1 at video offset 0x41: column 27, row 3.
constexpr int TileX = 27 * 8, TileY = 3 * 8;

std::uint32_t TileColour() {
    return (*drivers::DriverAt(0).Palette)[1][3];
}

std::uint16_t InterruptsCounted() {
    return static_cast<std::uint16_t>(RamByte(testing_support::InterruptCounter) |
                                      RamByte(testing_support::InterruptCounter + 1) << 8);
}

bool AllBlack(const headless::ImageSurface& surface) {
    return std::all_of(surface.Pixels().begin(), surface.Pixels().end(),
                       [](std::uint32_t pixel) { return pixel == 0; });
}

class WholeRun : public ::testing::Test {
  protected:
    WholeRun() : platform(folder.Path().string()) {
        folder.Write("pacman.rom", testing_support::TestProgramRomSet());
        platform.windows.SetPumpHook([this] { Pump(); });
    }

    // Starts Pacman as its Play item would; atFrame(k) runs in the first pump
    // after k frames, and Esc follows in the pump after stopAfter frames.
    void Play(std::int64_t stopAfter, std::function<void(std::int64_t)> atFrame = {}) {
        stopAfter_ = stopAfter;
        lastFrame_ = -1;
        atFrame_ = std::move(atFrame);
        emu::StartGame(0);
    }

    void SaveHiScore(int address, const char* value) {
        platform.settings.Save("Zepik", "PacmanHiScore", std::to_string(address), value);
    }

    testing_support::TempDir folder;
    testing_support::TestPlatform platform;
    std::function<void()> outsideFrameLoop;  // pumps of run start and run end
    int runStarts = 0;

  private:
    void Pump() {
        const emu::RunPhase phase = emu::State().Phase;
        if (phase == emu::RunPhase::Starting) ++runStarts;
        if (phase != emu::RunPhase::Running) {
            if (outsideFrameLoop) outsideFrameLoop();
            return;
        }
        const std::int64_t frames = emu::FramesCompleted();
        if (frames == lastFrame_) return;
        lastFrame_ = frames;
        if (atFrame_) atFrame_(frames);
        if (frames >= stopAfter_) emu::HandleKeyDown(emu::EscKey, 0);
    }

    std::int64_t stopAfter_ = 0;
    std::int64_t lastFrame_ = -1;
    std::function<void(std::int64_t)> atFrame_;
};

TEST_F(WholeRun, GateRestoreAndStoreHappenAtTheirFrames) {
    SaveHiScore(20104, "80");  // 1250 in BCD: 0x50 0x12 0x00
    SaveHiScore(20105, "18");
    SaveHiScore(20106, "0");
    Play(600, [&](std::int64_t frames) {
        const auto& screen = platform.windows.Image(0);
        if (frames == 1) {
            EXPECT_EQ(InterruptsCounted(), 0);  // interrupts start in frame 1
        }
        if (frames <= testing_support::GateInterrupt) {
            EXPECT_FALSE(pacmanhw::ScreenReady) << frames;
            EXPECT_TRUE(pacmanhw::Tiles.TileDirty[0x41]) << frames;
            EXPECT_TRUE(AllBlack(screen)) << "drawn before the gate, after frame " << frames;
        }
        if (frames == testing_support::GateInterrupt + 1) {
            EXPECT_TRUE(pacmanhw::ScreenReady);
            EXPECT_EQ(screen.Pixel(TileX, TileY), TileColour());
            EXPECT_EQ(screen.Pixel(TileX + 7, TileY + 7), TileColour());
            EXPECT_EQ(screen.Pixel(TileX - 1, TileY), 0u);
        }
        if (frames == 528) {
            EXPECT_FALSE(emu::State().HiScoreLoaded);
            EXPECT_EQ(RamByte(0x4E88), 0x56);
            EXPECT_EQ(RamByte(0x43F0), 0x40);
        }
        if (frames == 529) {
            EXPECT_TRUE(emu::State().HiScoreLoaded);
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

    EXPECT_EQ(emu::LastRunEnd(), emu::RunEnd::Stopped);
    EXPECT_EQ(emu::FramesCompleted(), 600);  // the frame of the Esc completed, no other
    EXPECT_EQ(emu::State().FrameCount, 544);
    EXPECT_EQ(InterruptsCounted(), 599);
    EXPECT_EQ(RamByte(testing_support::WrongVectorMark), 0) << "the vector from OUT (0),A was lost";
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20104), "80");
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20105), "18");
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20106), "7");
    EXPECT_FALSE(emu::EmulationRunning());
    EXPECT_FALSE(platform.windows.Image(0).Visible());
    EXPECT_EQ(platform.windows.Caption(), "Velbor 0.10 - Pacman");
}

TEST_F(WholeRun, InterruptEnableLeftOnByTheLastRunRequestsOneBeforeTheFirstFrame) {
    pacmanhw::Latches.InterruptEnable = 1;
    std::uint8_t markAfterFirstFrame = 0;
    std::uint16_t countedAfterFirstFrame = 0xFFFF;
    Play(3, [&](std::int64_t frames) {
        if (frames != 1) return;
        markAfterFirstFrame = RamByte(testing_support::WrongVectorMark);
        countedAfterFirstFrame = InterruptsCounted();
    });
    // Taken in the first frame, with the vector that call was given: 0, as the
    // run start left it, though the program sent 0x10 before enabling.
    EXPECT_EQ(markAfterFirstFrame, 0xEE);
    EXPECT_EQ(countedAfterFirstFrame, 0);
    EXPECT_EQ(InterruptsCounted(), 2);
    EXPECT_EQ(pacmanhw::Latches.InterruptEnable, 1);  // survives the run's end
}

TEST_F(WholeRun, StopBeforeTheRestoreStoresNothingNotEvenOnClose) {
    SaveHiScore(20104, "80");
    Play(100, [&](std::int64_t frames) {
        if (frames == 50) emu::MainWindowClosing();
    });
    EXPECT_EQ(emu::FramesCompleted(), 50);
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20104), "80");
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20105), "");
}

TEST_F(WholeRun, ClosingTheWindowAfterTheRestoreStoresAtOnce) {
    Play(600, [&](std::int64_t frames) {
        if (frames != 530) return;
        RamByte(0x4E88) = 0x42;
        emu::MainWindowClosing();
        EXPECT_TRUE(emu::StopRequested());
        EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20104), "66");
        EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20106), "18");  // 0x12, the game's
    });
    EXPECT_EQ(emu::FramesCompleted(), 530);
}

// Esc and Stop Emulation handled in the pump of the run's start end the run
// after its first frame, leaving the menus, the caption and the picture as the
// same stop does later in a run.
TEST_F(WholeRun, StopDuringTheStartEndsTheRunAfterTheFirstFrame) {
    struct Stop {
        const char* name;
        void (*request)();
    };
    const Stop stops[] = {{"Esc", [] { emu::HandleKeyDown(emu::EscKey, 0); }},
                          {"Stop Emulation", [] { emu::StopEmulationCommand(); }}};
    struct Outcome {
        bool running, playEnabled, stopEnabled, pictureVisible;
        std::string caption;
        bool operator==(const Outcome&) const = default;
    };
    const auto outcome = [&] {
        return Outcome{emu::EmulationRunning(), platform.windows.PlayItemsEnabled(),
                       platform.windows.StopEmulationEnabled(), platform.windows.Image(0).Visible(),
                       platform.windows.Caption()};
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        Play(1000, [&](std::int64_t frames) {
            if (frames == 3) stop.request();
        });
        ASSERT_EQ(emu::FramesCompleted(), 3);
        const Outcome later = outcome();

        outsideFrameLoop = [&] {
            if (emu::State().Phase == emu::RunPhase::Starting) stop.request();
        };
        Play(1000);
        outsideFrameLoop = {};
        EXPECT_EQ(emu::FramesCompleted(), 1);
        EXPECT_EQ(emu::LastRunEnd(), emu::RunEnd::Stopped);
        EXPECT_TRUE(outcome() == later);
        EXPECT_FALSE(later.running);
        EXPECT_TRUE(later.playEnabled);
        EXPECT_FALSE(later.stopEnabled);
    }
}

// The full-screen picture after scan lines are switched on or off: laid out at
// the new size and showing nothing but ShownFrame at the new scale, doubled on
// even rows or 1:1, black elsewhere.
::testing::AssertionResult ShowsShownFrameAtScale(const headless::ImageSurface& picture,
                                                  int scale) {
    if (picture.Width() != scale * pacmanhw::ScreenWidth ||
        picture.Height() != scale * pacmanhw::ScreenHeight)
        return ::testing::AssertionFailure()
               << "picture " << picture.Width() << " x " << picture.Height();
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t expected =
                y % scale == 0 ? pacmanhw::Frames.ShownFrame[x / scale][y / scale] : 0;
            if (picture.Pixel(x, y) != expected)
                return ::testing::AssertionFailure()
                       << "pixel " << x << ", " << y << " is " << std::hex << picture.Pixel(x, y)
                       << ", not " << expected;
        }
    return ::testing::AssertionSuccess();
}

TEST_F(WholeRun, SwitchingScanLinesInFullScreenRepaintsTheWholePicture) {
    for (const std::uint8_t from : {0, 1}) {
        SCOPED_TRACE(from == 0 ? "scan lines on" : "scan lines off");
        emu::Settings().ScanLines = from;
        std::vector<::testing::AssertionResult> shown;
        Play(20, [&](std::int64_t frames) {
            if (frames == 1) emu::FullScreenCommand();
            if (frames == 10) emu::Settings().ScanLines = static_cast<std::uint8_t>(1 - from);
            if (frames != 9 && frames != 11) return;
            EXPECT_EQ(pacmanhw::Frames.ShownFrame[TileX][TileY], TileColour());
            shown.push_back(
                ShowsShownFrameAtScale(platform.windows.Image(1), emu::Settings().ScanLines + 1));
        });
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_TRUE(shown[0]) << "before the switch";
        EXPECT_TRUE(shown[1]) << "after the switch";
    }
}

TEST_F(WholeRun, SkipFrameDrawsEveryOtherFrameFromWhereTheLastRunLeftOff) {
    for (const std::int16_t leftOver : {0, 1}) {
        emu::State().StopRequested = false;
        emu::State().SkipCount = leftOver;
        emu::Settings().SkipFrame = 1;
        std::vector<int> counts;
        Play(6, [&](std::int64_t) { counts.push_back(emu::State().SkipCount); });
        const std::vector<int> expected =
            leftOver == 0 ? std::vector<int>{1, 0, 1, 0, 1, 0} : std::vector<int>{0, 1, 0, 1, 0, 1};
        EXPECT_EQ(counts, expected) << "SkipCount " << leftOver << " at run start";
    }
}

TEST_F(WholeRun, ThrottleAddsOneWaitPassPerFrameWhenFramesAreSlow) {
    platform.counter.frequency = 6000;  // 100 ticks per frame
    platform.counter.step = 1000;       // every query is a slot later
    emu::InitFramePacing();
    emu::Settings().Throttle = 1;
    Play(10);
    EXPECT_EQ(platform.windows.PumpCount(), 1 + 2 * 10);  // the layout's pump, then two per frame
}

TEST_F(WholeRun, FullScreenRunEndsWindowedAndRefusesAStartWhileEnding) {
    emu::Settings().ScanLines = 1;
    bool enterPressed = false;
    outsideFrameLoop = [&] {
        if (emu::State().Phase != emu::RunPhase::Ending || enterPressed) return;
        enterPressed = true;
        emu::HandleKeyDown(emu::EnterKey, 0);  // the main window's picture is hidden by now
    };
    std::uint32_t line = 1, gap = 1;
    Play(12, [&](std::int64_t frames) {
        if (frames == 1) emu::FullScreenCommand();
        if (frames == 10) {
            line = platform.windows.Image(1).Pixel(2 * TileX, 2 * TileY);
            gap = platform.windows.Image(1).Pixel(2 * TileX, 2 * TileY + 1);
        }
    });

    EXPECT_EQ(line, TileColour()) << "scan-line renderer on the full-screen picture";
    EXPECT_EQ(gap, 0u);
    EXPECT_TRUE(enterPressed);
    EXPECT_EQ(runStarts, 1) << "a second run started inside the first one's end";
    EXPECT_EQ(emu::FullScreen(), 0);
    EXPECT_TRUE(platform.windows.WindowVisible(platform::Window::Main));
    EXPECT_FALSE(platform.windows.WindowVisible(platform::Window::FullScreen));
    EXPECT_FALSE(platform.windows.Image(0).Visible());
}

TEST(MissingRomSet, EndsTheRunBeforeTheCpuRuns) {
    testing_support::TempDir empty;
    testing_support::TestPlatform platform(empty.Path().string());
    platform.settings.Save("Zepik", "PacmanHiScore", "20104", "80");
    emu::State().HiScoreLoaded = true;  // as an earlier run left it
    emu::StartGame(0);
    EXPECT_EQ(emu::LastRunEnd(), emu::RunEnd::MissingRomSet);
    EXPECT_EQ(emu::FramesCompleted(), 0);
    EXPECT_FALSE(emu::EmulationRunning());
    EXPECT_FALSE(platform.windows.Image(0).Visible());
    EXPECT_TRUE(platform.windows.PlayItemsEnabled());
    EXPECT_EQ(platform.windows.Caption(), "Velbor 0.10 - Pacman");
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20104), "80");
    EXPECT_EQ(platform.settings.Sections().at("PacmanHiScore").size(), 1u);
}

}  // namespace
