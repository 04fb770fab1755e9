// Scripted keys for a headless run, one "FRAME down|up KEYCODE" line each.
#ifndef VELBOR_TESTS_BOARDTEST_INPUT_SCRIPT_H
#define VELBOR_TESTS_BOARDTEST_INPUT_SCRIPT_H

#include <sstream>
#include <string>

namespace boardtest {

class Script {
  public:
    Script& Hold(int key, int from, int frames) {
        text_ << from << " down " << key << "\n" << from + frames << " up " << key << "\n";
        return *this;
    }
    Script& Press(int key, int frame) { return Hold(key, frame, 2); }
    // One key event; a script's frames must not go back.
    Script& Down(int key, int frame) { return Line(frame, "down", key); }
    Script& Up(int key, int frame) { return Line(frame, "up", key); }
    std::string Text() const { return text_.str(); }

  private:
    Script& Line(int frame, const char* change, int key) {
        text_ << frame << " " << change << " " << key << "\n";
        return *this;
    }
    std::ostringstream text_;
};

}  // namespace boardtest

#endif
