// The file system as the ROM loader needs it: ROM paths are written with a
// backslash between folder and file and looked up in the places of a search
// path. In each place a folder F may also be an archive F.zip or F.7z, and
// folder and file names match in any letter case (the exact spelling wins).
#ifndef VELBOR_PLATFORM_FILE_SYSTEM_H
#define VELBOR_PLATFORM_FILE_SYSTEM_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rom_archive.h"
#include "platform/rom_file.h"

namespace platform {

class FileSystem {
  public:
    // One place; empty means the current working directory.
    explicit FileSystem(std::string baseDirectory = {});
    // The places in search order (at least one).
    explicit FileSystem(std::vector<std::string> places);

    std::size_t PlaceCount() const { return places_.size(); }
    // The place as an absolute path, relative ones taken from the current directory.
    std::string Place(std::size_t place) const;

    // The path with '\' turned into '/', joined to the first place as written.
    std::string Resolve(const std::string& romPath) const;

    // Looks the ROM path up in one place and keeps up to length of its bytes.
    // Its folder is a directory of the place, or else an archive of that name
    // plus ".zip" or ".7z". A bare file name is looked for in the place itself
    // and, when ownFolder is an archive there, inside it. Only regular files
    // count; one that cannot be read is Unusable. An archive is read once for
    // all the files looked up in it, until it changes on disk (copies of the
    // file system share what they have read). Nothing is thrown.
    RomFile Read(std::size_t place, std::string_view romPath, std::string_view ownFolder,
                 std::size_t length) const;

    // How many times an archive was opened, for the tests.
    std::size_t ArchivesOpened() const { return archives_->Opens(); }

    // The program's own directory, without a trailing separator.
    static std::string ProgramDirectory();

  private:
    RomFile ReadIn(const std::string& root, std::string_view romPath, std::string_view ownFolder,
                   std::size_t length) const;

    std::vector<std::string> places_;
    std::shared_ptr<ArchiveCache> archives_ = std::make_shared<ArchiveCache>();
};

// Where ROM sets are looked for: romDirectory alone when given; otherwise the
// current directory, dataHome/velbor/roms (dataHome is xdgDataHome when it is
// an absolute path, else home/.local/share) and the installed prefix's
// share/velbor/roms beside programDirectory (its bin folder). Absolute paths,
// each once.
std::vector<std::string> RomSearchPath(const std::string& romDirectory, const char* xdgDataHome,
                                       const char* home, const std::string& programDirectory);

// The whole file at path (a host path, not a ROM path), or nothing when it
// cannot be opened or read.
std::optional<std::string> ReadTextFile(const std::string& path);

}  // namespace platform

#endif
