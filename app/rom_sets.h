// The ROM search path of a run, and the --list-roms check of every game's set.
#ifndef VELBOR_APP_ROM_SETS_H
#define VELBOR_APP_ROM_SETS_H

#include <string>
#include <vector>

#include "app/command_line.h"

namespace app {

// --rom-dir alone when given, else the current directory, the user's data
// folder and the installed share/velbor/roms (from the environment and the
// program's location).
std::vector<std::string> RomPlaces(const CommandLine& commandLine);

// Prints where each game's set is, or every file it lacks, and every file
// whose size is not its entry's; returns 0 when all sets are complete, else 1.
int ListRoms(const CommandLine& commandLine);

}  // namespace app

#endif
