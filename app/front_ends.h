// The two front ends main() chooses between.
#ifndef VELBOR_APP_FRONT_ENDS_H
#define VELBOR_APP_FRONT_ENDS_H

#include "app/command_line.h"

namespace app {

// Runs the game without a window; returns the process exit status.
int RunHeadless(const CommandLine& commandLine);

// Opens the main window and runs the desktop program until it ends.
int RunDesktop(const CommandLine& commandLine, int& argc, char** argv);

}  // namespace app

#endif
