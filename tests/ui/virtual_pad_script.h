// The steps a virtual pad plays, read from a small text file, one step a
// line ("#" starts a comment):
//   [after SECONDS] press BUTTON | release BUTTON   SDL's names: a, back, dpup, ...
//   [after SECONDS] axis AXIS VALUE                 leftx, lefty, ...; -32768 to 32767
//   [after SECONDS] hat POSITION                    the first hat: centered, up,
//                                                   rightup, right, ... leftup
//   [after SECONDS] unplug | plug                   the pad starts plugged in
//   [after SECONDS] signal FILE                     creates FILE
//   [after SECONDS] await FILE                      holds the later steps until FILE exists
// "after" counts from the step before (from the pad's start for the first).
// A BUTTON or AXIS may be a number too, the joystick's own (for a pad with
// the controller layout SDL's names stand for these numbers).
// A relative FILE is taken in the script's folder.
#ifndef VELBOR_TESTS_UI_VIRTUAL_PAD_SCRIPT_H
#define VELBOR_TESTS_UI_VIRTUAL_PAD_SCRIPT_H

#include <string>
#include <string_view>
#include <vector>

namespace virtualpad {

enum class Action { Press, Release, Axis, Hat, Unplug, Plug, Signal, Await };

struct Step {
    int line = 0;
    double afterSeconds = 0;
    Action action = Action::Press;
    int control = 0;  // the button or the axis, as SDL numbers them
    int value = 0;    // the axis position, or the hat's as an SDL_HAT_ value
    std::string file;
};

struct Script {
    std::vector<Step> steps;
    std::string error;  // empty, or the first faulty line and what is wrong with it
};

// Reads a script; relative files are taken in the folder given.
Script ParseScript(std::string_view text, const std::string& folder);

}  // namespace virtualpad

#endif
