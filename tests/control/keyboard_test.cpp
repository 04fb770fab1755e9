// HandleKeyDown and HandleKeyUp: the key map, the Esc stop and Enter; a tap
// between two frames, and every held key let go at once.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "control/emu.h"
#include "control/run_loop.h"
#include "hardware/board_state.h"
#include "hardware/io_handlers.h"
#include "hardware/memory_planes.h"
#include "tests/support/test_platform.h"

namespace {

using pacmanhw::InputState;

struct MappedKey {
    std::int16_t code;
    bool InputState::*flag;
};

constexpr std::array<MappedKey, 10> KeyMap{{
    {49, &InputState::Key1},
    {50, &InputState::Key2},
    {51, &InputState::Key3},
    {52, &InputState::Key4},
    {17, &InputState::KeyCtrl},
    {38, &InputState::KeyUp},
    {40, &InputState::KeyDown},
    {37, &InputState::KeyLeft},
    {39, &InputState::KeyRight},
    {84, &InputState::KeyT},
}};

int HeldCount() {
    int held = 0;
    for (const MappedKey& key : KeyMap) held += pacmanhw::Input.*key.flag ? 1 : 0;
    return held;
}

class Keyboard : public ::testing::Test {
  protected:
    testing_support::TestPlatform platform;
};

TEST_F(Keyboard, EachMappedKeySetsAndClearsOnlyItsFlagWhateverTheShiftState) {
    for (const MappedKey& key : KeyMap) {
        emu::HandleKeyDown(key.code, 1);  // with Shift held
        EXPECT_TRUE(pacmanhw::Input.*key.flag) << "key " << key.code;
        EXPECT_EQ(HeldCount(), 1) << "key " << key.code;
        emu::HandleKeyDown(key.code, 0);  // auto-repeat keeps it held
        EXPECT_TRUE(pacmanhw::Input.*key.flag);
        emu::HandleKeyUp(key.code, 2);
        EXPECT_EQ(HeldCount(), 0) << "key " << key.code;
    }
}

TEST_F(Keyboard, KeysHeldTogetherStayHeldTogether) {
    emu::HandleKeyDown(37, 0);
    emu::HandleKeyDown(38, 0);
    EXPECT_TRUE(pacmanhw::Input.KeyLeft && pacmanhw::Input.KeyUp);
    emu::HandleKeyUp(37, 0);
    EXPECT_FALSE(pacmanhw::Input.KeyLeft);
    EXPECT_TRUE(pacmanhw::Input.KeyUp);
}

TEST_F(Keyboard, UnmappedKeysDoNothing) {
    for (const std::int16_t code : {0, 48, 53, 96, 97, 65, 16, 13, 27}) {
        emu::HandleKeyUp(code, 0);
        EXPECT_EQ(HeldCount(), 0) << "key " << code;
    }
    for (const std::int16_t code : {0, 48, 53, 96, 97, 65, 16}) {
        emu::HandleKeyDown(code, 0);
        EXPECT_EQ(HeldCount(), 0) << "key " << code;
        EXPECT_FALSE(emu::StopRequested());
    }
    EXPECT_TRUE(platform.messages.shown.empty());
}

TEST_F(Keyboard, EscStopsAndPutsTheMenusIdleButKeepsTheCaption) {
    platform.windows.SetPlayItemsEnabled(false);
    platform.windows.SetStopEmulationEnabled(true);
    platform.windows.SetCaption("Velbor 0.10 - Pacman");
    emu::HandleKeyDown(27, 0);
    EXPECT_TRUE(emu::StopRequested());
    EXPECT_TRUE(platform.windows.PlayItemsEnabled());
    EXPECT_FALSE(platform.windows.StopEmulationEnabled());
    EXPECT_EQ(platform.windows.Caption(), "Velbor 0.10 - Pacman");
}

TEST_F(Keyboard, EnterStartsPacmanOnlyWhileNoPictureIsShown) {
    // The ROM set is missing here, so a started run ends with the message.
    platform.windows.Surface(0).Show();
    emu::HandleKeyDown(13, 0);
    EXPECT_TRUE(platform.messages.shown.empty());
    EXPECT_EQ(emu::LastRunEnd(), emu::RunEnd::None);

    platform.windows.Surface(0).Hide();
    emu::HandleKeyDown(13, 0);
    EXPECT_EQ(platform.windows.Caption(), "Velbor 0.10 - Pacman");
    ASSERT_EQ(platform.messages.shown.size(), 1u);
    EXPECT_EQ(platform.messages.shown[0].text, "Missing RomSet");
    EXPECT_EQ(emu::LastRunEnd(), emu::RunEnd::MissingRomSet);
    EXPECT_TRUE(platform.windows.PlayItemsEnabled());
    EXPECT_FALSE(platform.windows.Surface(0).Visible());
}

TEST_F(Keyboard, AStartWhileARunIsStillEndingIsRefused) {
    platform.windows.SetCaption("Velbor 0.10 - Hangly Man");
    emu::State().Phase = emu::RunPhase::Ending;
    emu::StartGame(0);
    EXPECT_EQ(platform.windows.Caption(), "Velbor 0.10 - Hangly Man");
    EXPECT_TRUE(platform.windows.PlayItemsEnabled());
    EXPECT_TRUE(platform.messages.shown.empty());
}

TEST_F(Keyboard, ATapBetweenTwoFramesIsHeldUntilAFrameHasRun) {
    emu::State().Phase = emu::RunPhase::Running;
    emu::HandleKeyDown(51, 0);
    emu::HandleKeyUp(51, 0);
    EXPECT_EQ(pacmanhw::ReadHandler(0x5000) & 32, 0) << "the next frame reads the coin";
    emu::EndKeyFrame();
    EXPECT_EQ(pacmanhw::ReadHandler(0x5000) & 32, 32) << "the frame after reads it released";

    // Held across a frame boundary, a release acts at once.
    emu::HandleKeyDown(37, 0);
    emu::EndKeyFrame();
    emu::HandleKeyUp(37, 0);
    EXPECT_FALSE(pacmanhw::Input.KeyLeft);

    // Up and down again before the frame: held through it, then the last state.
    emu::HandleKeyDown(38, 0);
    emu::HandleKeyUp(38, 0);
    emu::HandleKeyDown(38, 0);
    emu::EndKeyFrame();
    EXPECT_TRUE(pacmanhw::Input.KeyUp);
    emu::HandleKeyUp(38, 0);
    EXPECT_FALSE(pacmanhw::Input.KeyUp);
}

TEST_F(Keyboard, WhileNoFramesRunAReleaseActsAtOnce) {
    for (const emu::RunPhase phase :
         {emu::RunPhase::Idle, emu::RunPhase::Starting, emu::RunPhase::Ending}) {
        emu::State().Phase = phase;
        emu::HandleKeyDown(51, 0);
        emu::HandleKeyUp(51, 0);
        EXPECT_FALSE(pacmanhw::Input.Key3) << static_cast<int>(phase);
    }
}

TEST_F(Keyboard, ReleasingHeldKeysLetsGoOfEachThroughHandleKeyUp) {
    for (const MappedKey& key : KeyMap) emu::HandleKeyDown(key.code, 0);
    emu::ReleaseHeldKeys();
    EXPECT_EQ(HeldCount(), 0);

    // In a run, a key that went down since the last frame still shows for it.
    emu::State().Phase = emu::RunPhase::Running;
    emu::HandleKeyDown(40, 0);
    emu::EndKeyFrame();
    emu::HandleKeyDown(51, 0);
    emu::ReleaseHeldKeys();
    EXPECT_FALSE(pacmanhw::Input.KeyDown);
    EXPECT_TRUE(pacmanhw::Input.Key3);
    emu::EndKeyFrame();
    EXPECT_EQ(HeldCount(), 0);
}

TEST_F(Keyboard, SwitchingBetweenWindowAndFullScreenLetsGoOfTheHeldKeys) {
    for (int mode = 1; mode >= 0; --mode) {
        emu::HandleKeyDown(39, 0);
        emu::HandleKeyDown(51, 0);
        emu::ToggleFullScreen();
        EXPECT_EQ(emu::FullScreen(), mode);
        EXPECT_EQ(HeldCount(), 0) << "into mode " << mode;
    }
}

TEST_F(Keyboard, ResetLeavesNoKeyHeldAndNoReleaseHeldBack) {
    emu::State().Phase = emu::RunPhase::Running;
    emu::HandleKeyDown(51, 0);
    emu::HandleKeyUp(51, 0);
    emu::HandleKeyDown(39, 0);
    emu::ResetKeyboardState();
    EXPECT_EQ(HeldCount(), 0);
    emu::HandleKeyDown(51, 0);
    emu::EndKeyFrame();  // no release of 3 was held back past the reset
    EXPECT_TRUE(pacmanhw::Input.Key3);
}

// Whole runs of the test program, which copies input port 1 at every interrupt.
class KeysInARun : public ::testing::Test {
  protected:
    KeysInARun() : platform(folder.Path().string()) {
        folder.Write("pacman.rom", testing_support::TestProgramRomSet());
        platform.windows.SetPumpHook([this] {
            if (emu::State().Phase != emu::RunPhase::Running) return;
            const std::int64_t frame = emu::FramesCompleted();
            if (frame == lastFrame_) return;
            lastFrame_ = frame;
            atFrame(frame);
        });
    }

    std::uint8_t PortOneCopy() const { return pacmanhw::RamByte(testing_support::PortCopy); }

    testing_support::TempDir folder;
    testing_support::TestPlatform platform;
    std::function<void(std::int64_t)> atFrame;

  private:
    std::int64_t lastFrame_ = -1;
};

// Five quick taps of 1, each inside one pump: the program sees every one.
TEST_F(KeysInARun, EveryTapBetweenTwoFramesReachesTheNextFrame) {
    int seenHeld = 0, seenReleased = 0;
    atFrame = [&](std::int64_t frame) {
        if (frame > 20 && frame <= 30) {
            const bool held = (PortOneCopy() & 32) == 0;
            (held ? seenHeld : seenReleased) += 1;
            EXPECT_EQ(held, frame % 2 == 0) << "frame " << frame;
        }
        if (frame >= 20 && frame < 30 && frame % 2 == 1) {
            emu::HandleKeyDown(49, 0);
            emu::HandleKeyUp(49, 0);
        }
        if (frame == 31) emu::HandleKeyDown(emu::EscKey, 0);
    };
    emu::StartGame(0);
    EXPECT_EQ(seenHeld, 5);
    EXPECT_EQ(seenReleased, 5);
    EXPECT_FALSE(pacmanhw::Input.Key1);
}

TEST_F(KeysInARun, ATapInTheLastFrameIsNotLeftHeldAfterTheRun) {
    atFrame = [](std::int64_t frame) {
        if (frame < 10) return;
        emu::HandleKeyDown(51, 0);
        emu::HandleKeyUp(51, 0);
        emu::HandleKeyDown(emu::EscKey, 0);
    };
    emu::StartGame(0);
    EXPECT_FALSE(pacmanhw::Input.Key3);
}

}  // namespace
