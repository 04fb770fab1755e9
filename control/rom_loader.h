// The ROM set loader: the combined image or the single ROM files into the
// RomPlane, taken whole from the first place of the search path that holds
// the set; and FillMemory, the byte fill with an inclusive end.
#ifndef VELBOR_CONTROL_ROM_LOADER_H
#define VELBOR_CONTROL_ROM_LOADER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/game_driver.h"
#include "platform/file_system.h"
#include "platform/rom_file.h"

namespace emu {

// Where a driver's ROM set is. A place holds the set when its combined file
// (entry 0) can be read, or else every single file can. A file the driver
// takes from another game's folder (the shared graphics) is looked for in the
// driver's own folder or archive first, then in the other game's.
struct RomSetSurvey {
    bool found = false;
    std::size_t place = 0;                 // found: the first place that holds the set
    bool combined = false;                 // found: taken from the combined file
    std::vector<platform::RomFile> files;  // found: the combined file alone, or every single file
    // Not found: for each place in search order, every single file missing
    // (its absolute path) and every file there that cannot be used (its path
    // and why); an archive that cannot be read at all is named once, with why.
    std::vector<std::string> missing;
    // Found: each file taken whose size is not its entry's length.
    std::vector<std::string> sizeDiffers;
};
RomSetSurvey SurveyRomSet(const platform::FileSystem& files, const drivers::GameDriver& driver);

// Machine's LoadRomSet loads the set from the place SurveyRomSet finds; a file
// shorter than its entry loads what it holds, a longer one its entry's length.
// When no place holds the set, nothing is loaded: the "Missing RomSet"
// message, titled with the game's name as the File menu shows it, whose
// detail names every missing file one per line (an archive that cannot be
// read at all once, with its reason) and then RomSetForms; the stop, and
// false. Machine's FillMemory writes value to MachineMemory indexes start
// through start + count: count + 1 bytes.

// A file of the driver's set outside its ROM list (an optional PROM): the
// driver-relative path ("pacman\\82s126.1m") read, up to length bytes, from the
// place the set is taken from, in folders and archives, in any letter case.
// Missing when no place holds the set.
// The last line of the "Missing RomSet" message: the forms a set may take
// (a folder, an archive of that name, the combined file).
std::string RomSetForms(const drivers::GameDriver& driver);

platform::RomFile ReadRomSetFile(const platform::FileSystem& files,
                                 const drivers::GameDriver& driver, std::string_view romPath,
                                 std::size_t length);

}  // namespace emu

#endif
