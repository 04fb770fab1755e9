// The test pad's script: each kind of step read with SDL's numbers for the
// controls, and a faulty line named with what is wrong with it.
#include "tests/ui/virtual_pad_script.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using virtualpad::Action;
using virtualpad::ParseScript;

TEST(VirtualPadScriptTest, ReadsEveryKindOfStep) {
    const virtualpad::Script script = ParseScript(
        "# the coin\n"
        "press back\n"
        "\n"
        "after 0.25 release back   # let go\n"
        "axis lefty -32768\n"
        "after 2 axis leftx 32767\n"
        "press 4\n"
        "axis 1 100\n"
        "hat leftup\n"
        "hat centered\n"
        "unplug\n"
        "plug\n"
        "signal up.ready\n"
        "await /tmp/elsewhere/up.done\n",
        "/scripts");
    ASSERT_EQ(script.error, "");
    struct Expected {
        int line;
        double after;
        Action action;
        int control, value;
        const char* file;
    };
    const Expected expected[] = {
        {2, 0, Action::Press, SDL_CONTROLLER_BUTTON_BACK, 0, ""},
        {4, 0.25, Action::Release, SDL_CONTROLLER_BUTTON_BACK, 0, ""},
        {5, 0, Action::Axis, SDL_CONTROLLER_AXIS_LEFTY, -32768, ""},
        {6, 2, Action::Axis, SDL_CONTROLLER_AXIS_LEFTX, 32767, ""},
        {7, 0, Action::Press, 4, 0, ""},
        {8, 0, Action::Axis, 1, 100, ""},
        {9, 0, Action::Hat, 0, SDL_HAT_LEFTUP, ""},
        {10, 0, Action::Hat, 0, SDL_HAT_CENTERED, ""},
        {11, 0, Action::Unplug, 0, 0, ""},
        {12, 0, Action::Plug, 0, 0, ""},
        {13, 0, Action::Signal, 0, 0, "/scripts/up.ready"},
        {14, 0, Action::Await, 0, 0, "/tmp/elsewhere/up.done"},
    };
    ASSERT_EQ(script.steps.size(), std::size(expected));
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const virtualpad::Step& step = script.steps[i];
        SCOPED_TRACE(step.line);
        EXPECT_EQ(step.line, expected[i].line);
        EXPECT_EQ(step.afterSeconds, expected[i].after);
        EXPECT_EQ(step.action, expected[i].action);
        EXPECT_EQ(step.control, expected[i].control);
        EXPECT_EQ(step.value, expected[i].value);
        EXPECT_EQ(step.file, expected[i].file);
    }
}

TEST(VirtualPadScriptTest, AFaultyLineIsNamedAndNoStepIsKept) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"press a\npush b\n", "line 2: unknown step \"push\""},
        {"press trigger\n", "line 1: unknown button \"trigger\""},
        {"press -1\n", "line 1: unknown button \"-1\""},
        {"axis -2 0\n", "line 1: unknown axis \"-2\""},
        {"hat\n", "line 1: expected a hat position"},
        {"hat middle\n", "line 1: unknown hat position \"middle\""},
        {"hat up left\n", "line 1: unexpected \"left\""},
        {"unplug\nhat up\n", "line 2: the pad is unplugged here"},
        {"release\n", "line 1: expected a button"},
        {"axis\n", "line 1: expected an axis"},
        {"axis stick 5\n", "line 1: unknown axis \"stick\""},
        {"axis leftx\n", "line 1: expected the axis position, -32768 to 32767"},
        {"axis leftx 32768\n", "line 1: expected the axis position, -32768 to 32767"},
        {"axis leftx 12x\n", "line 1: expected the axis position, -32768 to 32767"},
        {"after -1 press a\n", "line 1: expected the seconds after \"after\""},
        {"after soon press a\n", "line 1: expected the seconds after \"after\""},
        {"after 1\n", "line 1: unknown step \"\""},
        {"press a b\n", "line 1: unexpected \"b\""},
        {"signal\n", "line 1: expected a file name"},
        {"unplug\npress a\n", "line 2: the pad is unplugged here"},
        {"unplug\naxis leftx 0\n", "line 2: the pad is unplugged here"},
        {"unplug\nunplug\n", "line 2: the pad is unplugged here"},
        {"plug\n", "line 1: the pad is plugged in already"},
    };
    for (const Case& c : cases) {
        const virtualpad::Script script = ParseScript(c.script, ".");
        EXPECT_EQ(script.error, c.error) << c.script;
        EXPECT_TRUE(script.steps.empty()) << c.script;
    }
}

}  // namespace
