// HandleKeyDown and HandleKeyUp: the key map, the Esc stop and Enter's start
// request; a tap between two frames, and every held key let go at once.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "control/emu.h"
#include "drivers/catalogue.h"
#include "tests/support/test_platform.h"

namespace {

using pacmanhw::InputState;

struct MappedKey {
    std::int16_t code;
    bool InputState::*flag;
};

constexpr std::array<MappedKey, 11> KeyMap{{
    {49, &InputState::Key1},
    {50, &InputState::Key2},
    {51, &InputState::Key3},
    {53, &InputState::Key3},  // 5 inserts a coin as 3 does
    {52, &InputState::Key4},
    {17, &InputState::KeyCtrl},
    {38, &InputState::KeyUp},
    {40, &InputState::KeyDown},
    {37, &InputState::KeyLeft},
    {39, &InputState::KeyRight},
    {84, &InputState::KeyT},
}};

constexpr std::array<bool InputState::*, 10> Flags{
    &InputState::Key1,     &InputState::Key2,  &InputState::Key3,    &InputState::Key4,
    &InputState::KeyCtrl,  &InputState::KeyUp, &InputState::KeyDown, &InputState::KeyLeft,
    &InputState::KeyRight, &InputState::KeyT};

int KeysHeld(const InputState& input) {
    int held = 0;
    for (bool InputState::*flag : Flags) held += input.*flag ? 1 : 0;
    return held;
}

class Keyboard : public ::testing::Test {
  protected:
    int HeldCount() const { return KeysHeld(input); }

    testing_support::TestPlatform platform;
    emu::Machine& machine = platform.machine;
    InputState& input = machine.Board().Input;
};

TEST_F(Keyboard, EachMappedKeySetsAndClearsOnlyItsFlagWhateverTheShiftState) {
    for (const MappedKey& key : KeyMap) {
        machine.HandleKeyDown(key.code, 1);  // with Shift held
        EXPECT_TRUE(input.*key.flag) << "key " << key.code;
        EXPECT_EQ(HeldCount(), 1) << "key " << key.code;
        machine.HandleKeyDown(key.code, 0);  // auto-repeat keeps it held
        EXPECT_TRUE(input.*key.flag);
        machine.HandleKeyUp(key.code, 2);
        EXPECT_EQ(HeldCount(), 0) << "key " << key.code;
    }
}

TEST_F(Keyboard, KeysHeldTogetherStayHeldTogether) {
    machine.HandleKeyDown(37, 0);
    machine.HandleKeyDown(38, 0);
    EXPECT_TRUE(input.KeyLeft && input.KeyUp);
    machine.HandleKeyUp(37, 0);
    EXPECT_FALSE(input.KeyLeft);
    EXPECT_TRUE(input.KeyUp);
}

TEST_F(Keyboard, UnmappedKeysDoNothing) {
    for (const std::int16_t code : {0, 48, 54, 96, 97, 65, 16, 13, 27}) {
        machine.HandleKeyUp(code, 0);
        EXPECT_EQ(HeldCount(), 0) << "key " << code;
    }
    for (const std::int16_t code : {0, 48, 54, 96, 97, 65, 16}) {
        machine.HandleKeyDown(code, 0);
        EXPECT_EQ(HeldCount(), 0) << "key " << code;
        EXPECT_FALSE(machine.StopRequested());
        EXPECT_FALSE(machine.TakeStartRequest()) << "key " << code;
    }
    EXPECT_TRUE(platform.messages.shown.empty());
}

// A game key bound to other keys works from them alone; a key it takes from
// another game key or from a key no game reads (4, Ctrl, T) works it only,
// and goes back to that key once no game key holds it.
TEST_F(Keyboard, ABoundGameKeyWorksFromItsNewKeysAlone) {
    using emu::GameKey;
    struct Binding {
        GameKey key;
        std::vector<std::int16_t> codes;
    };
    struct Case {
        const char* name;
        std::vector<Binding> bindings;  // applied in order, on a fresh machine
        std::int16_t code;
        bool InputState::*flag;  // nullptr: the key works nothing
    };
    const std::vector<Case> cases{
        {"start 1 moved to Q", {{GameKey::Start1, {81}}}, 81, &InputState::Key1},
        {"start 1's old key", {{GameKey::Start1, {81}}}, 49, nullptr},
        {"coin on 4 and 5", {{GameKey::Coin, {52, 53}}}, 52, &InputState::Key3},
        {"3 after the coin left it", {{GameKey::Coin, {52, 53}}}, 51, nullptr},
        {"4 back once the coin left it",
         {{GameKey::Coin, {52}}, {GameKey::Coin, {51}}},
         52,
         &InputState::Key4},
        {"up on start 1's old key",
         {{GameKey::Start1, {81}}, {GameKey::Up, {49}}},
         49,
         &InputState::KeyUp},
        {"a key taken from another game key",
         {{GameKey::Left, {65}}, {GameKey::Right, {65}}},
         65,
         &InputState::KeyRight},
        {"T taken by down", {{GameKey::Down, {84}}}, 84, &InputState::KeyDown},
        {"Ctrl kept when untouched", {{GameKey::Down, {84}}}, 17, &InputState::KeyCtrl},
        {"no key left", {{GameKey::Start2, {}}}, 50, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestPlatform own;
        for (const Binding& binding : c.bindings) own.machine.BindKey(binding.key, binding.codes);
        own.machine.HandleKeyDown(c.code, 0);
        const InputState& held = own.machine.Board().Input;
        EXPECT_EQ(KeysHeld(held), c.flag ? 1 : 0);
        if (c.flag) {
            EXPECT_TRUE(held.*c.flag);
        }
        own.machine.HandleKeyUp(c.code, 0);
        EXPECT_EQ(KeysHeld(held), 0);
    }
}

TEST_F(Keyboard, BindingAHeldGameKeyLetsItGo) {
    machine.HandleKeyDown(49, 0);
    ASSERT_TRUE(input.Key1);
    const std::array<std::int16_t, 1> q{81};
    machine.BindKey(emu::GameKey::Start1, q);
    EXPECT_FALSE(input.Key1);
    EXPECT_EQ(machine.BoundCodes(emu::GameKey::Start1), (emu::KeyCodes{81, 0, 0, 0}));
}

TEST_F(Keyboard, EscStopsAndPutsTheMenusIdleButKeepsTheCaption) {
    platform.windows.SetPlayItemsEnabled(false);
    platform.windows.SetStopEmulationEnabled(true);
    platform.windows.SetCaption("Velbor 0.10 - Pacman");
    machine.HandleKeyDown(emu::EscKey, 0);
    EXPECT_TRUE(machine.StopRequested());
    EXPECT_TRUE(platform.windows.PlayItemsEnabled());
    EXPECT_FALSE(platform.windows.StopEmulationEnabled());
    EXPECT_EQ(platform.windows.Caption(), "Velbor 0.10 - Pacman");
}

// Enter asks for Pacman only while the picture of the current display mode
// is hidden; the other window's picture does not count.
TEST_F(Keyboard, EnterAsksForPacmanOnlyWhileNoPictureIsShown) {
    struct Case {
        bool fullScreen, mainShown, fullScreenShown, asks;
    };
    for (const Case& c : {Case{false, true, false, false}, Case{false, false, true, true},
                          Case{true, false, true, false}, Case{true, true, false, true}}) {
        SCOPED_TRACE(std::string(c.fullScreen ? "full screen" : "window") + ", main " +
                     (c.mainShown ? "shown" : "hidden") + ", full screen " +
                     (c.fullScreenShown ? "shown" : "hidden"));
        if (machine.FullScreen() != (c.fullScreen ? 1 : 0)) machine.ToggleFullScreen();
        const std::pair<int, bool> pictures[] = {{0, c.mainShown}, {1, c.fullScreenShown}};
        for (const auto& [index, shown] : pictures) {
            if (shown)
                platform.windows.Surface(index).Show();
            else
                platform.windows.Surface(index).Hide();
        }
        machine.HandleKeyDown(emu::EnterKey, 0);
        EXPECT_EQ(machine.TakeStartRequest(),
                  c.asks ? std::optional<std::int16_t>(0) : std::nullopt);
        EXPECT_FALSE(machine.TakeStartRequest()) << "a request is taken once";
    }
}

// Nothing runs inside the key's handler: the front end takes the request and
// starts the game afterwards. The ROM set is missing here, so that run ends
// with the message.
TEST_F(Keyboard, EnterStartsNothingItselfAndTheFrontEndStartsTheGameAskedFor) {
    platform.windows.SetCaption("Velbor 0.10 - No Game Loaded");
    platform.windows.Surface(0).Hide();
    machine.HandleKeyDown(emu::EnterKey, 0);
    EXPECT_EQ(machine.State().Phase, emu::RunPhase::Idle);
    EXPECT_EQ(machine.LastRunEnd(), emu::RunEnd::None);
    EXPECT_EQ(platform.windows.Caption(), "Velbor 0.10 - No Game Loaded");
    EXPECT_TRUE(platform.windows.PlayItemsEnabled());
    EXPECT_EQ(platform.windows.PumpCount(), 0);
    EXPECT_TRUE(platform.messages.shown.empty());

    const std::optional<std::int16_t> request = machine.TakeStartRequest();
    ASSERT_EQ(request, std::optional<std::int16_t>(0));
    machine.StartGame(*request);
    EXPECT_EQ(platform.windows.Caption(), "Velbor 0.10 - Pacman");
    ASSERT_EQ(platform.messages.shown.size(), 1u);
    EXPECT_EQ(platform.messages.shown[0].text, "Missing RomSet");
    EXPECT_EQ(machine.LastRunEnd(), emu::RunEnd::MissingRomSet);
    EXPECT_TRUE(platform.windows.PlayItemsEnabled());
    EXPECT_FALSE(platform.windows.Surface(0).Visible());
    EXPECT_FALSE(machine.TakeStartRequest()) << "the run asked for no other game";
}

TEST_F(Keyboard, AStartWhileARunIsStillEndingIsRefused) {
    platform.windows.SetCaption("Velbor 0.10 - Hangly Man");
    machine.State().Phase = emu::RunPhase::Ending;
    machine.StartGame(0);
    EXPECT_EQ(platform.windows.Caption(), "Velbor 0.10 - Hangly Man");
    EXPECT_TRUE(platform.windows.PlayItemsEnabled());
    EXPECT_TRUE(platform.messages.shown.empty());
}

TEST_F(Keyboard, ATapBetweenTwoFramesIsHeldUntilAFrameHasRun) {
    pacmanhw::Board& board = machine.Board();
    machine.State().Phase = emu::RunPhase::Running;
    machine.HandleKeyDown(51, 0);
    machine.HandleKeyUp(51, 0);
    EXPECT_EQ(board.ReadHandler(0x5000) & 32, 0) << "the next frame reads the coin";
    machine.EndKeyFrame();
    EXPECT_EQ(board.ReadHandler(0x5000) & 32, 32) << "the frame after reads it released";

    // Held across a frame boundary, a release acts at once.
    machine.HandleKeyDown(37, 0);
    machine.EndKeyFrame();
    machine.HandleKeyUp(37, 0);
    EXPECT_FALSE(input.KeyLeft);

    // Up and down again before the frame: held through it, then the last state.
    machine.HandleKeyDown(38, 0);
    machine.HandleKeyUp(38, 0);
    machine.HandleKeyDown(38, 0);
    machine.EndKeyFrame();
    EXPECT_TRUE(input.KeyUp);
    machine.HandleKeyUp(38, 0);
    EXPECT_FALSE(input.KeyUp);
}

TEST_F(Keyboard, WhileNoFramesRunAReleaseActsAtOnce) {
    for (const emu::RunPhase phase :
         {emu::RunPhase::Idle, emu::RunPhase::Starting, emu::RunPhase::Ending}) {
        machine.State().Phase = phase;
        machine.HandleKeyDown(51, 0);
        machine.HandleKeyUp(51, 0);
        EXPECT_FALSE(input.Key3) << static_cast<int>(phase);
    }
}

TEST_F(Keyboard, ReleasingHeldKeysLetsGoOfEachThroughHandleKeyUp) {
    for (const MappedKey& key : KeyMap) machine.HandleKeyDown(key.code, 0);
    machine.ReleaseHeldKeys();
    EXPECT_EQ(HeldCount(), 0);

    // In a run, a key that went down since the last frame still shows for it.
    machine.State().Phase = emu::RunPhase::Running;
    machine.HandleKeyDown(40, 0);
    machine.EndKeyFrame();
    machine.HandleKeyDown(51, 0);
    machine.ReleaseHeldKeys();
    EXPECT_FALSE(input.KeyDown);
    EXPECT_TRUE(input.Key3);
    machine.EndKeyFrame();
    EXPECT_EQ(HeldCount(), 0);
}

TEST_F(Keyboard, SwitchingBetweenWindowAndFullScreenLetsGoOfTheHeldKeys) {
    for (int mode = 1; mode >= 0; --mode) {
        machine.HandleKeyDown(39, 0);
        machine.HandleKeyDown(51, 0);
        machine.ToggleFullScreen();
        EXPECT_EQ(machine.FullScreen(), mode);
        EXPECT_EQ(HeldCount(), 0) << "into mode " << mode;
    }
}

// The keys are the machine's own: a second machine starts with no key held
// and no release held back, and what it is given leaves the first alone.
TEST_F(Keyboard, EachMachineHasItsOwnKeys) {
    machine.State().Phase = emu::RunPhase::Running;
    machine.HandleKeyDown(51, 0);
    machine.HandleKeyUp(51, 0);  // held back until a frame has run
    machine.HandleKeyDown(39, 0);

    emu::Machine second(platform.Services());
    const InputState& secondInput = second.Board().Input;
    EXPECT_EQ(KeysHeld(secondInput), 0);
    second.State().Phase = emu::RunPhase::Running;
    second.HandleKeyDown(51, 0);
    second.EndKeyFrame();  // no release of 3 is held back in this machine
    EXPECT_TRUE(secondInput.Key3);
    second.HandleKeyUp(51, 0);
    EXPECT_FALSE(secondInput.Key3);

    EXPECT_TRUE(input.Key3 && input.KeyRight) << "the first machine's keys are as it left them";
    machine.EndKeyFrame();
    EXPECT_FALSE(input.Key3);
    EXPECT_TRUE(input.KeyRight);
}

// Whole runs of the test program, which copies input port 1 at every
// interrupt, stepped a frame at a time; the keys go in between frames as the
// desktop's event pump would give them.
class KeysInARun : public ::testing::Test {
  protected:
    KeysInARun() : platform(folder.Path().string()) {
        folder.Write("pacman.rom", testing_support::TestProgramRomSet());
    }

    // Runs Pacman for the frames; afterFrame(k) runs after frame k.
    void Run(std::int64_t frames, const std::function<void(std::int64_t)>& afterFrame) {
        ASSERT_TRUE(machine.StartRun(drivers::DriverAt(0)));
        for (std::int64_t k = 1; k <= frames; ++k) {
            machine.RunFrame();
            ASSERT_EQ(machine.FramesCompleted(), k);
            afterFrame(k);
        }
        machine.EndRun();
    }

    std::uint8_t PortOneCopy() { return machine.Board().RamByte(testing_support::PortCopy); }

    testing_support::TempDir folder;
    testing_support::TestPlatform platform;
    emu::Machine& machine = platform.machine;
};

// Five quick taps of 1, each between two frames: the program sees every one.
TEST_F(KeysInARun, EveryTapBetweenTwoFramesReachesTheNextFrame) {
    int seenHeld = 0, seenReleased = 0;
    Run(31, [&](std::int64_t frame) {
        if (frame > 20 && frame <= 30) {
            const bool held = (PortOneCopy() & 32) == 0;
            (held ? seenHeld : seenReleased) += 1;
            EXPECT_EQ(held, frame % 2 == 0) << "frame " << frame;
        }
        if (frame >= 20 && frame < 30 && frame % 2 == 1) {
            machine.HandleKeyDown(49, 0);
            machine.HandleKeyUp(49, 0);
        }
    });
    EXPECT_EQ(seenHeld, 5);
    EXPECT_EQ(seenReleased, 5);
    EXPECT_FALSE(machine.Board().Input.Key1);
}

TEST_F(KeysInARun, ATapInTheLastFrameIsNotLeftHeldAfterTheRun) {
    Run(10, [&](std::int64_t frame) {
        if (frame < 10) return;
        machine.HandleKeyDown(51, 0);
        machine.HandleKeyUp(51, 0);
        EXPECT_TRUE(machine.Board().Input.Key3) << "held back for a frame that never runs";
    });
    EXPECT_FALSE(machine.Board().Input.Key3);
}

}  // namespace
