// ROM files inside zip and 7z archives, read straight into memory: nothing is
// unpacked to disk, and no member is read past its ROM entry's length plus one.
#ifndef VELBOR_PLATFORM_ROM_ARCHIVE_H
#define VELBOR_PLATFORM_ROM_ARCHIVE_H

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/rom_file.h"

namespace platform {

// The member fileName of the archive, at its top level or in one folder inside
// it, in any letter case (the exact spelling wins). Up to length bytes are
// kept. The member is Unusable when the archive cannot be read, the member is
// encrypted, holds more than length bytes, fails its stored size or checksum,
// or more than one member has the name. Members whose name is absolute,
// holds "..", or lies deeper than one folder are ignored.
RomFile ReadArchiveMember(const std::string& archivePath, std::string_view fileName,
                          std::size_t length);

}  // namespace platform

#endif
