// The ROM set loader: the combined image or the single ROM files into the
// RomPlane, and FillMemory, the byte fill with an inclusive end.
#ifndef VELBOR_CONTROL_ROM_LOADER_H
#define VELBOR_CONTROL_ROM_LOADER_H

#include <cstdint>
#include <string_view>

#include "drivers/game_driver.h"

namespace emu {

// Writes value to MachineMemory indexes start through start + count: count + 1 bytes.
void FillMemory(std::int32_t start, std::int32_t count, std::uint8_t value);

enum class RomFileResult { Loaded, Missing };

// Copies up to length bytes from the start of the file to MachineMemory from
// loadOffset on. A file that cannot be opened or read counts as missing and
// changes nothing; a shorter file loads what it holds.
RomFileResult LoadRomFile(std::string_view path, std::int32_t loadOffset, std::int32_t length);

// The combined file (entry 0) if it loads, otherwise every single file in list
// order. On the first missing file: the "Missing RomSet" message naming it,
// the Esc stop, and false.
bool LoadRomSet(const drivers::GameDriver& driver);

}  // namespace emu

#endif
