// Each archive is read in one pass: every member is listed (so a duplicate
// name or an encrypted member is seen before anything is used) and the data
// of those of ROM size is kept, so that the files of a set need no second
// opening. The pass ends early on an archive too large to be a ROM set.
#include "platform/rom_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "platform/printable.h"

namespace platform {

struct ArchiveMember {
    std::string name;  // as stored, with '/' between folder and file
    std::string fileName;
    bool encrypted = false;
    std::optional<std::int64_t> storedSize;
    bool read = false;  // its data was read: bytes holds up to the limit + 1
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> problem;  // its data could not be read
};

// An archive as one pass found it, and the file it was read from.
struct ArchiveContents {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
    std::optional<std::string> problem;  // the archive cannot be used at all
    std::vector<ArchiveMember> members;
};

namespace {

constexpr std::size_t ReadBlockSize = 16384;

using ArchiveHandle = std::unique_ptr<archive, int (*)(archive*)>;

// What went wrong, in the library's words after our own.
std::string ErrorOf(archive* handle, const char* what) {
    const char* text = archive_error_string(handle);
    return std::string(what) + " (" + Printable(text != nullptr ? text : "damaged or cut short") +
           ")";
}

constexpr const char* NotAnArchive = "is not a readable zip or 7z archive";
constexpr const char* Unreadable = "cannot be read";

std::string TooLargeForASet(const std::string& why) {
    return "is too large to be a ROM set (" + why + ")";
}

// The name with '/' separators and without a leading "./", or nothing when it
// is absolute (or names a drive), climbs with "..", or lies more than one
// folder deep.
std::optional<std::string> UsableName(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    while (name.rfind("./", 0) == 0) name.erase(0, 2);
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos)
        return std::nullopt;
    std::size_t parts = 0;
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part(name.data() + start, end - start);
        if (part == ".." || part.empty()) return std::nullopt;
        ++parts;
        start = end + 1;
    }
    if (parts > 2) return std::nullopt;
    return name;
}

const char* EntryName(archive_entry* entry) {
    const char* name = archive_entry_pathname_utf8(entry);
    return name != nullptr ? name : archive_entry_pathname(entry);
}

// Reads the member's data, at most limit + 1 bytes, or to its end, where the
// library checks the stored size and checksum. False when the archive cannot
// be read any further.
bool ReadData(archive* handle, std::size_t limit, ArchiveMember& member) {
    std::uint8_t block[ReadBlockSize];
    while (member.bytes.size() <= limit) {
        const std::size_t wanted = std::min(sizeof block, limit + 1 - member.bytes.size());
        const la_ssize_t read = archive_read_data(handle, block, wanted);
        if (read < 0) {
            member.problem = ErrorOf(handle, Unreadable);
            member.bytes.clear();
            return read != ARCHIVE_FATAL;
        }
        if (read == 0) break;
        member.bytes.insert(member.bytes.end(), block, block + read);
    }
    member.read = true;
    return true;
}

// Lists the entries of the archive from the first unknown one on (those
// before it were dealt with by an earlier pass) and keeps the data of its
// members of up to limit bytes. The entry whose data broke the archive's
// stream, after which nothing more can be read in this pass, or nothing when
// the pass went to the end.
std::optional<std::size_t> ReadPass(ArchiveContents& contents, std::size_t limit,
                                    std::size_t unknown) {
    ArchiveHandle handle(archive_read_new(), &archive_read_free);
    if (!handle) throw std::bad_alloc();
    archive_read_support_format_zip(handle.get());
    archive_read_support_format_7zip(handle.get());
    if (archive_read_open_filename(handle.get(), contents.path.c_str(), ReadBlockSize) !=
        ARCHIVE_OK) {
        contents.problem = ErrorOf(handle.get(), NotAnArchive);
        return std::nullopt;
    }
    std::uint64_t unpacked = 0;  // the data read or passed over so far
    for (std::size_t entries = 0;; ++entries) {
        // The next header lies past the data of the last member, which a
        // solid 7z archive unpacks to get there.
        if (unpacked > ArchiveUnpackLimit) {
            contents.problem =
                TooLargeForASet("more than " + std::to_string(ArchiveUnpackLimit >> 20) +
                                " MiB to unpack before its last member");
            return std::nullopt;
        }
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(handle.get(), &entry);
        if (status == ARCHIVE_EOF) return std::nullopt;
        if (status < ARCHIVE_WARN) {
            contents.problem = ErrorOf(handle.get(), NotAnArchive);
            return std::nullopt;
        }
        if (entries == ArchiveMemberCountLimit) {
            contents.problem = TooLargeForASet(
                "more than " + std::to_string(ArchiveMemberCountLimit) + " members");
            return std::nullopt;
        }
        const std::optional<std::int64_t> storedSize =
            archive_entry_size_is_set(entry)
                ? std::optional<std::int64_t>(std::max<std::int64_t>(archive_entry_size(entry), 0))
                : std::nullopt;
        const char* stored = EntryName(entry);
        const auto name = stored != nullptr && archive_entry_filetype(entry) == AE_IFREG
                              ? UsableName(stored)
                              : std::nullopt;
        if (!name || entries < unknown) {
            unpacked += static_cast<std::uint64_t>(storedSize.value_or(0));
            continue;
        }
        ArchiveMember& member = contents.members.emplace_back();
        const std::size_t slash = name->rfind('/');
        member.name = *name;
        member.fileName = slash == std::string::npos ? *name : name->substr(slash + 1);
        member.encrypted = archive_entry_is_encrypted(entry) != 0;
        member.storedSize = storedSize;
        if (status != ARCHIVE_OK) {  // a warning here says its headers disagree
            member.problem = ErrorOf(handle.get(), Unreadable);
        } else if (!member.encrypted &&
                   storedSize.value_or(0) <= static_cast<std::int64_t>(limit)) {
            if (!ReadData(handle.get(), limit, member)) return entries;
            unpacked += member.bytes.size();
            continue;
        }
        unpacked += static_cast<std::uint64_t>(storedSize.value_or(0));
    }
}

// Reads the archive in one pass. Only where a member's data broke the stream
// is it opened again, to pass over that member and read on, a few times at most.
void ReadContents(ArchiveContents& contents, std::size_t limit, std::size_t& opens) {
    constexpr int Passes = 8;
    std::size_t unknown = 0;
    for (int pass = 0; pass < Passes; ++pass) {
        ++opens;
        const std::optional<std::size_t> broken = ReadPass(contents, limit, unknown);
        if (!broken) return;
        unknown = *broken + 1;
    }
    contents.problem = contents.members.back().problem;
}

// The members named fileName: the exact spelling if any has it, else any case.
std::vector<const ArchiveMember*> Candidates(const std::vector<ArchiveMember>& members,
                                             std::string_view fileName) {
    std::vector<const ArchiveMember*> exact, anyCase;
    for (const ArchiveMember& member : members) {
        if (member.fileName == fileName) exact.push_back(&member);
        if (SameNameIgnoringCase(member.fileName, fileName)) anyCase.push_back(&member);
    }
    return exact.empty() ? anyCase : exact;
}

void Unusable(RomFile& file, std::string problem) {
    file.state = RomFile::State::Unusable;
    file.bytes.clear();
    file.problem = std::move(problem);
}

std::string TooLarge(std::size_t length) {
    return "holds more than the " + std::to_string(length) + " bytes of its ROM entry";
}

// The member as the archive's contents hold it.
void Find(const ArchiveContents& contents, std::string_view fileName, std::size_t length,
          RomFile& file) {
    if (contents.problem) {
        Unusable(file, *contents.problem);
        return;
    }
    const std::vector<const ArchiveMember*> found = Candidates(contents.members, fileName);
    if (found.empty()) return;
    const ArchiveMember& member = *found.front();
    file.location = file.container + " member " + Printable(member.name);
    const auto length64 = static_cast<std::int64_t>(length);
    if (found.size() > 1) {
        std::string names;
        for (const ArchiveMember* each : found)
            names += (names.empty() ? "" : ", ") + Printable(each->name);
        Unusable(file,
                 "the name is there " + std::to_string(found.size()) + " times (" + names + ")");
    } else if (member.encrypted) {
        Unusable(file, "is encrypted");
    } else if (member.storedSize && *member.storedSize > length64) {
        Unusable(file, TooLarge(length));
    } else if (member.problem) {
        Unusable(file, *member.problem);
    } else if (!member.read || member.bytes.size() > length) {
        Unusable(file, TooLarge(length));
    } else if (member.storedSize &&
               *member.storedSize != static_cast<std::int64_t>(member.bytes.size())) {
        Unusable(file, "holds " + std::to_string(member.bytes.size()) + " bytes, not the " +
                           std::to_string(*member.storedSize) + " its header gives");
    } else {
        file.bytes = member.bytes;
        file.size = member.bytes.size();
        file.state = RomFile::State::Found;
    }
}

bool SameFile(const ArchiveContents& contents, const std::string& path, const struct stat& status) {
    return contents.path == path && contents.device == status.st_dev &&
           contents.inode == status.st_ino && contents.size == status.st_size &&
           contents.modified.tv_sec == status.st_mtim.tv_sec &&
           contents.modified.tv_nsec == status.st_mtim.tv_nsec &&
           contents.changed.tv_sec == status.st_ctim.tv_sec &&
           contents.changed.tv_nsec == status.st_ctim.tv_nsec;
}

}  // namespace

ArchiveCache::ArchiveCache() = default;
ArchiveCache::~ArchiveCache() = default;

std::size_t ArchiveCache::Opens() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return opens_;
}

RomFile ArchiveCache::Read(const std::string& archivePath, std::string_view fileName,
                           std::size_t length) {
    RomFile file;
    try {
        file.container = Printable(archivePath, PathLengthLimit);
        file.location = file.container + " member " + Printable(fileName);
        struct stat status {};
        if (::stat(archivePath.c_str(), &status) != 0) {
            Unusable(file, std::string(Unreadable) + ": " + std::strerror(errno));
            return file;
        }
        const std::lock_guard<std::mutex> hold(mutex_);
        std::shared_ptr<const ArchiveContents> contents;
        if (length <= ArchiveMemberLimit) {
            const auto cached = std::find_if(recent_.begin(), recent_.end(), [&](const auto& each) {
                return SameFile(*each, archivePath, status);
            });
            if (cached != recent_.end()) {
                contents = *cached;
                recent_.erase(cached);
            }
        }
        if (!contents) {
            auto made = std::make_shared<ArchiveContents>();
            made->path = archivePath;
            made->device = status.st_dev;
            made->inode = status.st_ino;
            made->size = status.st_size;
            made->modified = status.st_mtim;
            made->changed = status.st_ctim;
            ReadContents(*made, std::max(length, ArchiveMemberLimit), opens_);
            contents = std::move(made);
        }
        if (length <= ArchiveMemberLimit) {
            recent_.push_front(contents);
            if (recent_.size() > Kept) recent_.pop_back();
        }
        Find(*contents, fileName, length, file);
    } catch (const std::bad_alloc&) {
        Unusable(file, std::string(Unreadable) + " (out of memory)");
    } catch (const std::exception& error) {
        Unusable(file, std::string(Unreadable) + " (" + Printable(error.what()) + ")");
    }
    return file;
}

RomFile ReadArchiveMember(const std::string& archivePath, std::string_view fileName,
                          std::size_t length) {
    ArchiveCache once;
    return once.Read(archivePath, fileName, length);
}

}  // namespace platform
