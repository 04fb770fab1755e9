// ROM files inside zip and 7z archives, read straight into memory: nothing is
// unpacked to disk. Each archive is opened and read once, its members of ROM
// size kept, and every file of a set looked up in what was kept.
#ifndef VELBOR_PLATFORM_ROM_ARCHIVE_H
#define VELBOR_PLATFORM_ROM_ARCHIVE_H

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/rom_file.h"

namespace platform {

// Members up to this size are kept when an archive is read; a ROM is smaller.
constexpr std::size_t ArchiveMemberLimit = 64 * 1024;
// An archive with more members, or whose members can only be reached by
// unpacking more bytes, is "too large to be a ROM set".
constexpr std::size_t ArchiveMemberCountLimit = 4096;
constexpr std::uint64_t ArchiveUnpackLimit = std::uint64_t{64} << 20;

struct ArchiveContents;

// The archives read lately, each known by its path, device, inode, size and
// change time, so that a changed archive is read again.
class ArchiveCache {
  public:
    ArchiveCache();
    ~ArchiveCache();
    ArchiveCache(const ArchiveCache&) = delete;
    ArchiveCache& operator=(const ArchiveCache&) = delete;

    // The member fileName of the archive, at its top level or in one folder
    // inside it, in any letter case (the exact spelling wins). Up to length
    // bytes are kept. The member is Unusable when the archive cannot be read
    // or is too large to be a ROM set, the member is encrypted, holds more
    // than length bytes, fails its stored size or checksum, or more than one
    // member has the name. Members whose name is absolute, holds "..", or lies
    // deeper than one folder are ignored. Nothing is thrown.
    RomFile Read(const std::string& archivePath, std::string_view fileName, std::size_t length);

    // How many times an archive was opened, for the tests.
    std::size_t Opens() const;

  private:
    static constexpr std::size_t Kept = 4;  // archives: a set's own and a few it borrows from

    mutable std::mutex mutex_;
    std::list<std::shared_ptr<const ArchiveContents>> recent_;  // the latest first
    std::size_t opens_ = 0;
};

// The member read from an archive opened for this one look-up.
RomFile ReadArchiveMember(const std::string& archivePath, std::string_view fileName,
                          std::size_t length);

}  // namespace platform

#endif
