// Whole files of the machine's own kinds (states, recordings, screenshots):
// read with a bound, and written so that a reader never sees a part-written
// file and a failed write keeps the older one.
#ifndef VELBOR_PLATFORM_WHOLE_FILE_H
#define VELBOR_PLATFORM_WHOLE_FILE_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// The file's bytes, or why it cannot be read: not a regular file (a folder,
// a device, a FIFO; opened without blocking), larger than maxBytes, or the
// system's reason.
std::variant<std::vector<std::uint8_t>, std::string> ReadWholeFile(const std::string& path,
                                                                   std::size_t maxBytes);

// Writes a temporary file beside path, syncs it and renames it over path;
// the path's bytes are used as given. Empty on success, else the reason.
std::string WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace platform

#endif
