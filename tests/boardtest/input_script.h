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
    std::string Text() const { return text_.str(); }

  private:
    std::ostringstream text_;
};

}  // namespace boardtest

#endif
