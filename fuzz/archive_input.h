// Fuzz inputs that are zip or 7z archives: written as a driver's ROM folder
// archive and started, a run must either play (the archive held the whole
// set) or end as a missing set with one message naming what is wrong.
#ifndef VELBOR_FUZZ_ARCHIVE_INPUT_H
#define VELBOR_FUZZ_ARCHIVE_INPUT_H

#include <cstdint>
#include <span>

namespace probe {

// True when the bytes open as a zip (Pacman's pacman.zip) or a 7z archive
// (Ms. Pacman's mspacman.7z); the run has then been made and checked, and a
// broken expectation has aborted.
bool RunArchiveInput(std::span<const std::uint8_t> bytes);

}  // namespace probe

#endif
