// The SDL devices as pads without hardware, through SDL's virtual joysticks:
// a joystick SDL has no mapping for read as a plain joystick, a mapped pad
// through its controller layout, and the user's mapping file turning the one
// into the other.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/gamepad.h"
#include "tests/support/test_platform.h"
#include "tests/support/virtual_pad.h"

namespace {

namespace fs = std::filesystem;
using platform::Bit;
using platform::PadControl;
using platform::PadState;
using testing_support::AttachPlainStick;
using testing_support::VirtualDevice;

PadState Holding(std::initializer_list<PadControl> controls) {
    PadState held;
    for (PadControl control : controls) held.set(Bit(control));
    return held;
}

constexpr int Inside = 32767 * 29 / 100, Outside = 32767 * 31 / 100;  // of the dead zone

// An environment variable set or unset for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void Set(const std::optional<std::string>& value) {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The joystick subsystem stays up through each test, so that a virtual
// device can be made before the pads start, and the pads never read the
// user's own mapping file.
class SdlJoystickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string missing = testing_support::VirtualJoysticksMissing();
        if (!missing.empty()) GTEST_SKIP() << missing;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        started_ = true;
    }
    void TearDown() override {
        if (started_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    testing_support::TempDir config;

  private:
    bool started_ = false;
};

TEST_F(SdlJoystickTest, APlainStickSteersByItsFirstTwoAxesAndItsHat) {
    sdlplatform::SdlGamepads pads(config.Path());
    ASSERT_TRUE(pads.Available()) << SDL_GetError();
    VirtualDevice stick(AttachPlainStick());
    ASSERT_TRUE(stick.Plugged()) << SDL_GetError();
    EXPECT_TRUE(pads.Poll().none());
    ASSERT_EQ(pads.PadCount(), 1);
    EXPECT_EQ(pads.PlainJoystickCount(), 1);
    struct Case {
        int axis;
        int value;
        PadState held;
    };
    const Case axes[] = {
        {0, -Inside, {}},
        {0, -Outside, Holding({PadControl::Left})},
        {0, Inside, {}},
        {0, Outside, Holding({PadControl::Right})},
        {1, -Inside, {}},
        {1, -Outside, Holding({PadControl::Up})},
        {1, 32767, Holding({PadControl::Down})},
        {2, -32768, {}},  // the third axis is not read
        {2, 32767, {}},
    };
    for (const Case& c : axes) {
        stick.Axis(c.axis, c.value);
        EXPECT_EQ(pads.Poll(), c.held) << "axis " << c.axis << " at " << c.value;
        stick.Axis(c.axis, 0);
        EXPECT_TRUE(pads.Poll().none());
    }
    struct HatCase {
        Uint8 hat;
        PadState held;
    };
    const HatCase hats[] = {
        {SDL_HAT_UP, Holding({PadControl::Up})},
        {SDL_HAT_DOWN, Holding({PadControl::Down})},
        {SDL_HAT_LEFT, Holding({PadControl::Left})},
        {SDL_HAT_RIGHT, Holding({PadControl::Right})},
        {SDL_HAT_RIGHTUP, Holding({PadControl::Right, PadControl::Up})},
        {SDL_HAT_LEFTDOWN, Holding({PadControl::Left, PadControl::Down})},
    };
    for (const HatCase& c : hats) {
        stick.Hat(c.hat);
        EXPECT_EQ(pads.Poll(), c.held) << "hat " << int{c.hat};
        stick.Hat(SDL_HAT_CENTERED);
        EXPECT_TRUE(pads.Poll().none());
    }
    stick.Axis(0, -32768);  // the axes and the hat add up
    stick.Hat(SDL_HAT_UP);
    EXPECT_EQ(pads.Poll(), Holding({PadControl::Left, PadControl::Up}));
}

TEST_F(SdlJoystickTest, APlainSticksButtonsZeroToThreeAreCoinStartOneStartTwoAndCoin) {
    sdlplatform::SdlGamepads pads(config.Path());
    ASSERT_TRUE(pads.Available()) << SDL_GetError();
    VirtualDevice stick(AttachPlainStick());
    ASSERT_TRUE(stick.Plugged()) << SDL_GetError();
    const PadState expected[] = {
        Holding({PadControl::Coin}),
        Holding({PadControl::Start1}),
        Holding({PadControl::Start2}),
        Holding({PadControl::Coin}),
        {},
        {},  // buttons 4 and 5 are not read
    };
    for (int button = 0; button < 6; ++button) {
        stick.Button(button, true);
        EXPECT_EQ(pads.Poll(), expected[button]) << "button " << button;
        stick.Button(button, false);
        EXPECT_TRUE(pads.Poll().none());
    }
}

TEST_F(SdlJoystickTest, APlainStickIsNamedOnStderrOnceAndLetsGoWhenUnplugged) {
    sdlplatform::SdlGamepads pads(config.Path());
    ASSERT_TRUE(pads.Available()) << SDL_GetError();
    testing::internal::CaptureStderr();
    {
        VirtualDevice stick(AttachPlainStick());
        ASSERT_TRUE(stick.Plugged()) << SDL_GetError();
        stick.Button(0, true);
        stick.Hat(SDL_HAT_LEFT);
        EXPECT_EQ(pads.Poll(), Holding({PadControl::Coin, PadControl::Left}));
        stick.Unplug();
        EXPECT_TRUE(pads.Poll().none());
        EXPECT_EQ(pads.PadCount(), 0);
    }
    VirtualDevice again(AttachPlainStick());  // the same stick plugged back in
    ASSERT_TRUE(again.Plugged()) << SDL_GetError();
    pads.Poll();
    VirtualDevice other(AttachPlainStick(0x4321));
    ASSERT_TRUE(other.Plugged()) << SDL_GetError();
    pads.Poll();
    EXPECT_EQ(pads.PadCount(), 2);
    const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 2u) << "one line for each of the two sticks";
    const std::string start = std::string("velbor: joystick ") + testing_support::PlainStickName +
                              " has no controller mapping; used as a plain joystick: ";
    for (const std::string& line : lines) EXPECT_EQ(line.rfind(start, 0), 0u) << line;
    EXPECT_NE(lines[0].find(again.Guid()), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(other.Guid()), std::string::npos) << lines[1];
    EXPECT_NE(lines[0].find((config.Path() / "gamecontrollerdb.txt").string()), std::string::npos)
        << "says where a mapping for it can go: " << lines[0];
}

TEST_F(SdlJoystickTest, AMappedPadsButtonsAndLeftStickDriveTheControls) {
    sdlplatform::SdlGamepads pads(config.Path());
    ASSERT_TRUE(pads.Available()) << SDL_GetError();
    testing::internal::CaptureStderr();
    VirtualDevice pad(testing_support::AttachVirtualPad());
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    EXPECT_TRUE(pads.Poll().none());
    EXPECT_EQ(pads.PadCount(), 1);
    EXPECT_EQ(pads.PlainJoystickCount(), 0) << "a game controller is opened only as one";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    struct Case {
        SDL_GameControllerButton button;
        PadState held;
    };
    const Case buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Holding({PadControl::Up})},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Holding({PadControl::Down})},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Holding({PadControl::Left})},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Holding({PadControl::Right})},
        {SDL_CONTROLLER_BUTTON_START, Holding({PadControl::Start1})},
        {SDL_CONTROLLER_BUTTON_A, Holding({PadControl::Start1})},
        {SDL_CONTROLLER_BUTTON_B, Holding({PadControl::Start2})},
        {SDL_CONTROLLER_BUTTON_X, Holding({PadControl::Coin})},
        {SDL_CONTROLLER_BUTTON_Y, Holding({PadControl::Coin})},
        {SDL_CONTROLLER_BUTTON_BACK, Holding({PadControl::Back})},
        {SDL_CONTROLLER_BUTTON_GUIDE, {}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, {}},
    };
    for (const Case& c : buttons) {
        pad.Button(c.button, true);
        EXPECT_EQ(pads.Poll(), c.held) << SDL_GameControllerGetStringForButton(c.button);
        pad.Button(c.button, false);
        EXPECT_TRUE(pads.Poll().none());
    }
    struct AxisCase {
        SDL_GameControllerAxis axis;
        int value;
        PadState held;
    };
    const AxisCase axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -Inside, {}},
        {SDL_CONTROLLER_AXIS_LEFTX, -Outside, Holding({PadControl::Left})},
        {SDL_CONTROLLER_AXIS_LEFTY, Outside, Holding({PadControl::Down})},
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, {}},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {}},
    };
    for (const AxisCase& c : axes) {
        pad.Axis(c.axis, c.value);
        EXPECT_EQ(pads.Poll(), c.held)
            << SDL_GameControllerGetStringForAxis(c.axis) << " " << c.value;
        pad.Axis(c.axis, 0);
        EXPECT_TRUE(pads.Poll().none());
    }
}

TEST_F(SdlJoystickTest, APadAndAPlainStickTogetherAddUp) {
    sdlplatform::SdlGamepads pads(config.Path());
    ASSERT_TRUE(pads.Available()) << SDL_GetError();
    VirtualDevice pad(testing_support::AttachVirtualPad());
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    VirtualDevice stick(AttachPlainStick());
    ASSERT_TRUE(stick.Plugged()) << SDL_GetError();
    pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
    stick.Hat(SDL_HAT_DOWN);
    EXPECT_EQ(pads.Poll(), Holding({PadControl::Back, PadControl::Down}));
    EXPECT_EQ(pads.PadCount(), 2);
    EXPECT_EQ(pads.PlainJoystickCount(), 1);
    pad.Unplug();
    EXPECT_EQ(pads.Poll(), Holding({PadControl::Down}));
    EXPECT_EQ(pads.PlainJoystickCount(), 1);
}

// A mapping for the plain stick's GUID that makes it a game controller with
// its buttons in another order than the plain use has them: button 2 is A
// (Start1, plainly Start2), 0 is B (Start2, plainly Coin), 1 is X (Coin,
// plainly Start1) and 3 is Back (plainly Coin).
std::string StickMapping(const std::string& guid) {
    return "# a comment line\n" + guid +
           ",Velbor mapped stick,a:b2,b:b0,x:b1,back:b3,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,"
           "dpright:h0.2,leftx:a0,lefty:a1,platform:Linux,\n";
}

// The GUID of the plain stick of that vendor, read off one plugged in for
// the purpose. SDL keeps the mappings it was given while its joysticks run,
// so each case maps a stick of its own.
std::string PlainStickGuid(Uint16 vendor) {
    VirtualDevice stick(AttachPlainStick(vendor));
    EXPECT_TRUE(stick.Plugged()) << SDL_GetError();
    return stick.Guid();
}

TEST_F(SdlJoystickTest, TheMappingFileMakesAPlainStickAControllerWithItsButtons) {
    for (const bool pluggedFirst : {true, false}) {
        SCOPED_TRACE(pluggedFirst ? "plugged in before the start" : "plugged in during the run");
        const Uint16 vendor = pluggedFirst ? 0x1001 : 0x1002;
        testing_support::WriteText(config.Path() / "gamecontrollerdb.txt",
                                   StickMapping(PlainStickGuid(vendor)));
        std::optional<VirtualDevice> stick;
        if (pluggedFirst) {
            stick.emplace(AttachPlainStick(vendor));
            ASSERT_TRUE(stick->Plugged()) << SDL_GetError();
            // Another user of SDL's joysticks may have taken the hot-plug events.
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
        }
        testing::internal::CaptureStderr();
        sdlplatform::SdlGamepads pads(config.Path());
        ASSERT_TRUE(pads.Available()) << SDL_GetError();
        if (!pluggedFirst) stick.emplace(AttachPlainStick(vendor));
        ASSERT_TRUE(stick->Plugged()) << SDL_GetError();
        EXPECT_TRUE(pads.Poll().none());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(pads.PadCount(), 1);
        EXPECT_EQ(pads.PlainJoystickCount(), 0);
        const PadState expected[] = {
            Holding({PadControl::Start2}),
            Holding({PadControl::Coin}),
            Holding({PadControl::Start1}),
            Holding({PadControl::Back}),
        };
        for (int button = 0; button < 4; ++button) {
            stick->Button(button, true);
            EXPECT_EQ(pads.Poll(), expected[button]) << "button " << button;
            stick->Button(button, false);
        }
        stick->Hat(SDL_HAT_LEFT);
        EXPECT_EQ(pads.Poll(), Holding({PadControl::Left}));
    }
}

TEST_F(SdlJoystickTest, TheMappingFileIsFoundWhereTheEnvironmentSaysByDefault) {
    const fs::path elsewhere = config.Path() / "elsewhere";
    const fs::path xdgFile = config.Path() / "velbor" / "gamecontrollerdb.txt";
    const fs::path homeFile = config.Path() / ".config" / "velbor" / "gamecontrollerdb.txt";
    struct Case {
        const char* where;
        std::optional<std::string> configHome, home, sdlFile;
        fs::path file;
        bool mapped;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME", config.Path().string(), elsewhere.string(), std::nullopt, xdgFile,
         true},
        {"HOME without XDG_CONFIG_HOME", std::nullopt, config.Path().string(), std::nullopt,
         homeFile, true},
        {"HOME for a relative XDG_CONFIG_HOME", "relative", config.Path().string(), std::nullopt,
         homeFile, true},
        {"not HOME when XDG_CONFIG_HOME is set", elsewhere.string(), config.Path().string(),
         std::nullopt, homeFile, false},
        {"SDL_GAMECONTROLLERCONFIG_FILE", elsewhere.string(), elsewhere.string(),
         (config.Path() / "sdl.txt").string(), config.Path() / "sdl.txt", true},
    };
    Uint16 vendor = 0x2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ++vendor;
        testing_support::WriteText(c.file, StickMapping(PlainStickGuid(vendor)));
        const ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome), home("HOME", c.home),
            sdlFile("SDL_GAMECONTROLLERCONFIG_FILE", c.sdlFile);
        // SDL reads SDL_GAMECONTROLLERCONFIG_FILE as its joysticks start:
        // here they start with the pads, as in the program.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        testing::internal::CaptureStderr();
        {
            sdlplatform::SdlGamepads pads;
            ASSERT_TRUE(pads.Available()) << SDL_GetError();
            VirtualDevice stick(AttachPlainStick(vendor));
            ASSERT_TRUE(stick.Plugged()) << SDL_GetError();
            stick.Button(3, true);
            EXPECT_EQ(pads.Poll(), Holding({c.mapped ? PadControl::Back : PadControl::Coin}));
            EXPECT_EQ(pads.PlainJoystickCount(), c.mapped ? 0 : 1);
        }
        testing::internal::GetCapturedStderr();  // the plain stick's line
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        fs::remove(c.file);
    }
}

TEST_F(SdlJoystickTest, AnUnreadableMappingFileIsNamedOnceAndThePadsStillWork) {
    const fs::path file = config.Path() / "gamecontrollerdb.txt";
    struct Case {
        const char* what;
        void (*make)(const fs::path&);
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& f) { fs::create_directories(f); }},
        {"a link to itself", [](const fs::path& f) { fs::create_symlink(f, f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(file);
        testing::internal::CaptureStderr();
        {
            sdlplatform::SdlGamepads pads(config.Path());
            ASSERT_TRUE(pads.Available()) << SDL_GetError();
            VirtualDevice pad(testing_support::AttachVirtualPad());
            ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
            pad.Button(SDL_CONTROLLER_BUTTON_A, true);
            EXPECT_EQ(pads.Poll(), Holding({PadControl::Start1}));
        }
        const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
        ASSERT_EQ(lines.size(), 1u);
        const std::string start =
            "velbor: cannot read controller mappings from " + file.string() + ": ";
        EXPECT_EQ(lines[0].rfind(start, 0), 0u) << lines[0];
        EXPECT_GT(lines[0].size(), start.size()) << "ends with why";
        fs::remove(file);
    }
}

TEST_F(SdlJoystickTest, NoMappingFileAndNoDevicesPrintNothing) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        sdlplatform::SdlGamepads pads(config.Path() / "missing");
        EXPECT_TRUE(pads.Poll().none());
        EXPECT_EQ(pads.PadCount(), 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
