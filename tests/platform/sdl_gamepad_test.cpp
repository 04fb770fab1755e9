// The SDL game controllers end to end: virtual pads plugged in through SDL,
// their buttons and sticks moved, and the input ports the program reads.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "control/machine.h"
#include "platform/sdl/gamepad.h"
#include "tests/support/joystick_ports.h"
#include "tests/support/test_platform.h"
#include "tests/support/virtual_pad.h"

namespace {

constexpr std::uint16_t Port0 = 0x5000, Port1 = 0x5040;

// A pad with the standard controller layout, plugged in until unplugged.
class VirtualPad : public testing_support::VirtualDevice {
  public:
    VirtualPad() : VirtualDevice(testing_support::AttachVirtualPad()) {}
};

class SdlGamepadTest : public ::testing::Test {
  protected:
    SdlGamepadTest() { machine.InstallGamepads(&pads, emu::StickWays::Four); }
    ~SdlGamepadTest() override { machine.InstallGamepads(nullptr, emu::StickWays::Four); }

    void SetUp() override {
        const std::string missing = testing_support::VirtualJoysticksMissing();
        if (!missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(pads.Available()) << SDL_GetError();
    }

    // The input ports as the board reads them.
    std::uint8_t Port(std::uint16_t address) { return machine.Board().ReadHandler(address); }
    std::string Stick() { return testing_support::Stick(machine.Board()); }

    testing_support::TestPlatform platform;
    emu::Machine& machine = platform.machine;
    sdlplatform::SdlGamepads pads;
};

TEST_F(SdlGamepadTest, TheDPadDrivesTheJoystickAndTheButtonsTheCoinAndStarts) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    machine.PollGamepads();
    EXPECT_EQ(pads.PadCount(), 1);
    struct Case {
        SDL_GameControllerButton button;
        std::uint16_t port;
        std::uint8_t bit;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Port0, 1},    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Port1, 2},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Port0, 4}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Port1, 8},
        {SDL_CONTROLLER_BUTTON_X, Port0, 32},         {SDL_CONTROLLER_BUTTON_Y, Port0, 32},
        {SDL_CONTROLLER_BUTTON_START, Port1, 32},     {SDL_CONTROLLER_BUTTON_A, Port1, 32},
        {SDL_CONTROLLER_BUTTON_B, Port1, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        pad.Button(c.button, true);
        machine.PollGamepads();
        EXPECT_EQ(Port(c.port) & c.bit, 0);
        pad.Button(c.button, false);
        machine.PollGamepads();
        EXPECT_EQ(Port(Port0), 255);
        EXPECT_EQ(Port(Port1), 255);
    }
    pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);   // not a control of the board
    pad.Button(SDL_CONTROLLER_BUTTON_GUIDE, true);  // not mapped
    machine.PollGamepads();
    EXPECT_EQ(Port(Port0), 255);
    EXPECT_EQ(Port(Port1), 255);
}

TEST_F(SdlGamepadTest, TheLeftStickCountsOnlyPastAThirtyPercentDeadZone) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    struct Case {
        SDL_GameControllerAxis axis;
        int value;
        const char* stick;
    };
    const int inside = 32767 * 29 / 100, outside = 32767 * 31 / 100;
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -inside, ""}, {SDL_CONTROLLER_AXIS_LEFTX, -outside, "L"},
        {SDL_CONTROLLER_AXIS_LEFTX, inside, ""},  {SDL_CONTROLLER_AXIS_LEFTX, outside, "R"},
        {SDL_CONTROLLER_AXIS_LEFTY, -inside, ""}, {SDL_CONTROLLER_AXIS_LEFTY, -outside, "U"},
        {SDL_CONTROLLER_AXIS_LEFTY, inside, ""},  {SDL_CONTROLLER_AXIS_LEFTY, 32767, "D"},
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, ""}, {SDL_CONTROLLER_AXIS_RIGHTY, 32767, ""},
    };
    for (const Case& c : cases) {
        pad.Axis(c.axis, c.value);
        machine.PollGamepads();
        EXPECT_EQ(Stick(), c.stick) << SDL_GameControllerGetStringForAxis(c.axis) << " " << c.value;
        pad.Axis(c.axis, 0);
        machine.PollGamepads();
        EXPECT_EQ(Stick(), "");
    }
}

TEST_F(SdlGamepadTest, ADiagonalResolvesToTheDirectionAddedLastUnlessEightWay) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // up
    machine.PollGamepads();
    EXPECT_EQ(Stick(), "U");
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);  // up-right: turns right
    machine.PollGamepads();
    EXPECT_EQ(Stick(), "R");
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    machine.PollGamepads();
    EXPECT_EQ(Stick(), "U");

    machine.InstallGamepads(&pads, emu::StickWays::Eight);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    machine.PollGamepads();
    EXPECT_EQ(Stick(), "UL");
}

TEST_F(SdlGamepadTest, UnpluggingAPadLetsGoOfWhatItHeld) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.Button(SDL_CONTROLLER_BUTTON_X, true);
    machine.PollGamepads();
    EXPECT_EQ(Stick(), "L");
    EXPECT_EQ(Port(Port0) & 32, 0);
    pad.Unplug();
    machine.PollGamepads();
    EXPECT_EQ(pads.PadCount(), 0);
    EXPECT_EQ(Port(Port0), 255);
    EXPECT_EQ(Port(Port1), 255);
}

TEST_F(SdlGamepadTest, PadsPluggedInDuringTheRunAllDriveTheSameJoystick) {
    machine.PollGamepads();
    EXPECT_EQ(pads.PadCount(), 0);
    VirtualPad first;
    ASSERT_TRUE(first.Plugged()) << SDL_GetError();
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    machine.PollGamepads();
    EXPECT_EQ(Stick(), "D");
    VirtualPad second;
    ASSERT_TRUE(second.Plugged()) << SDL_GetError();
    second.Button(SDL_CONTROLLER_BUTTON_B, true);
    machine.PollGamepads();
    EXPECT_EQ(pads.PadCount(), 2);
    EXPECT_EQ(Stick(), "D");
    EXPECT_EQ(Port(Port1) & 64, 0);
    first.Unplug();
    machine.PollGamepads();
    EXPECT_EQ(Stick(), "");
    EXPECT_EQ(Port(Port1) & 64, 0) << "the second pad still holds B";
}

TEST(SdlGamepadQuietTest, StartingPollingAndStoppingPrintNothing) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        sdlplatform::SdlGamepads pads;
        EXPECT_TRUE(pads.Poll().none());
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
