// Placeholder until the desktop program lands: the Qt front end replaces this file.
#include <cstdio>

#include "app/front_ends.h"

namespace app {

int RunDesktop(const CommandLine&, int&, char**) {
    std::fputs("velbor: the desktop program is not built yet; use --headless\n", stderr);
    return 2;
}

}  // namespace app
