// HandleKeyDown and HandleKeyUp: the key map, the Esc stop and Enter.
#include <gtest/gtest.h>

#include <array>

#include "control/emu.h"
#include "control/run_loop.h"
#include "hardware/board_state.h"
#include "test_platform.h"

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

}  // namespace
