// Archives are opened twice: once to list the members (so a duplicate name or
// an encrypted member is seen before anything is read), once to read the one
// member asked for.
#include "platform/rom_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t ReadBlockSize = 16384;

using ArchiveHandle = std::unique_ptr<archive, int (*)(archive*)>;

struct Member {
    std::size_t ordinal;  // position in the archive
    std::string name;     // as stored, with '/' between folder and file
    std::string fileName;
    bool encrypted;
    std::optional<std::int64_t> storedSize;
};

// What went wrong, in the library's words after our own.
std::string ErrorOf(archive* handle, const char* what) {
    const char* text = archive_error_string(handle);
    return std::string(what) + " (" + (text != nullptr ? text : "damaged or cut short") + ")";
}

constexpr const char* NotAnArchive = "is not a readable zip or 7z archive";
constexpr const char* Unreadable = "cannot be read";

// The archive opened for reading, or nothing with the reason in problem.
ArchiveHandle Open(const std::string& path, std::string& problem) {
    ArchiveHandle handle(archive_read_new(), &archive_read_free);
    archive_read_support_format_zip(handle.get());
    archive_read_support_format_7zip(handle.get());
    if (archive_read_open_filename(handle.get(), path.c_str(), ReadBlockSize) == ARCHIVE_OK)
        return handle;
    problem = ErrorOf(handle.get(), NotAnArchive);
    return ArchiveHandle(nullptr, &archive_read_free);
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

// Every regular member with a usable name, or the reason the list cannot be read.
std::optional<std::vector<Member>> ListMembers(archive* handle, std::string& problem) {
    std::vector<Member> members;
    archive_entry* entry = nullptr;
    for (std::size_t ordinal = 0;; ++ordinal) {
        const int status = archive_read_next_header(handle, &entry);
        if (status == ARCHIVE_EOF) return members;
        if (status < ARCHIVE_WARN) {
            problem = ErrorOf(handle, NotAnArchive);
            return std::nullopt;
        }
        const char* stored = EntryName(entry);
        if (stored == nullptr || archive_entry_filetype(entry) != AE_IFREG) continue;
        const auto name = UsableName(stored);
        if (!name) continue;
        const std::size_t slash = name->rfind('/');
        members.push_back({ordinal, *name,
                           slash == std::string::npos ? *name : name->substr(slash + 1),
                           archive_entry_is_encrypted(entry) != 0,
                           archive_entry_size_is_set(entry)
                               ? std::optional<std::int64_t>(archive_entry_size(entry))
                               : std::nullopt});
    }
}

// The members named fileName: the exact spelling if any has it, else any case.
std::vector<const Member*> Candidates(const std::vector<Member>& members,
                                      std::string_view fileName) {
    std::vector<const Member*> exact, anyCase;
    for (const Member& member : members) {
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

// Reads the member: at most length + 1 bytes, then the end of its data, where
// the library checks the stored size and checksum.
void ReadMember(archive* handle, const Member& member, std::size_t length, RomFile& file) {
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    for (std::size_t ordinal = 0; ordinal <= member.ordinal && status >= ARCHIVE_WARN; ++ordinal)
        status = archive_read_next_header(handle, &entry);
    if (status != ARCHIVE_OK) {  // a warning here says its headers disagree
        Unusable(file, ErrorOf(handle, Unreadable));
        return;
    }
    std::vector<std::uint8_t> bytes(length + 1);
    std::size_t total = 0;
    while (total < bytes.size()) {
        const la_ssize_t read =
            archive_read_data(handle, bytes.data() + total, bytes.size() - total);
        if (read < 0) {
            Unusable(file, ErrorOf(handle, Unreadable));
            return;
        }
        if (read == 0) break;
        total += static_cast<std::size_t>(read);
    }
    if (total > length) {
        Unusable(file, TooLarge(length));
        return;
    }
    if (member.storedSize && *member.storedSize != static_cast<std::int64_t>(total)) {
        Unusable(file, "holds " + std::to_string(total) + " bytes, not the " +
                           std::to_string(*member.storedSize) + " its header gives");
        return;
    }
    bytes.resize(total);
    file.bytes = std::move(bytes);
    file.size = total;
    file.state = RomFile::State::Found;
}

}  // namespace

RomFile ReadArchiveMember(const std::string& archivePath, std::string_view fileName,
                          std::size_t length) {
    RomFile file;
    file.container = archivePath;
    file.location = archivePath + " member " + std::string(fileName);
    std::string problem;
    const ArchiveHandle listing = Open(archivePath, problem);
    const auto members = listing ? ListMembers(listing.get(), problem) : std::nullopt;
    if (!members) {
        Unusable(file, problem);
        return file;
    }
    const std::vector<const Member*> found = Candidates(*members, fileName);
    if (found.empty()) return file;
    const Member& member = *found.front();
    file.location = archivePath + " member " + member.name;
    if (found.size() > 1) {
        std::string names;
        for (const Member* each : found) names += (names.empty() ? "" : ", ") + each->name;
        Unusable(file,
                 "the name is there " + std::to_string(found.size()) + " times (" + names + ")");
    } else if (member.encrypted) {
        Unusable(file, "is encrypted");
    } else if (member.storedSize && *member.storedSize > static_cast<std::int64_t>(length)) {
        Unusable(file, TooLarge(length));
    } else {
        const ArchiveHandle reading = Open(archivePath, problem);
        if (reading)
            ReadMember(reading.get(), member, length, file);
        else
            Unusable(file, problem);
    }
    return file;
}

}  // namespace platform
