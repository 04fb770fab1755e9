// ROM paths looked up per place with std::filesystem, loose files read with
// POSIX calls, archive members through rom_archive.
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/printable.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view ArchiveExtensions[] = {".zip", ".7z"};

// The path made absolute against the current directory, without "." or a trailing '/'.
std::string AbsolutePath(const fs::path& path) {
    std::error_code error;
    const fs::path made = fs::absolute(path, error);
    std::string normal = (error ? path : made).lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

// A symlink loop or a permission error reads as "not there".
bool IsRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The entries of folder named name in any letter case that pass the test: the
// exact spelling alone when it passes, else every other spelling, in name order.
std::vector<fs::path> FindEntries(const fs::path& folder, std::string_view name,
                                  bool (*test)(const fs::path&)) {
    if (test(folder / name)) return {folder / name};
    std::error_code error;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (SameNameIgnoringCase(path.filename().string(), name) && test(path))
            found.push_back(path);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Why names that differ only in letter case cannot be told apart.
std::string Clash(std::string_view what, const std::vector<fs::path>& spellings) {
    std::string names;
    for (const fs::path& path : spellings)
        names += (names.empty() ? "" : ", ") + Printable(path.filename().string());
    return std::string(what) + " is there " + std::to_string(spellings.size()) +
           " times in other letter cases (" + names + ")";
}

// Where a ROM folder of a place is: the directory, else an archive, else
// nothing; or two spellings of one of them, neither exact.
struct Container {
    enum class Kind { None, Directory, Archive, Clash };
    Kind kind = Kind::None;
    fs::path path;
    std::string problem;
};

Container FindContainer(const fs::path& place, std::string_view folder) {
    if (folder.empty()) return {};
    const std::vector<fs::path> directories = FindEntries(place, folder, &IsDirectory);
    if (directories.size() > 1)
        return {Container::Kind::Clash, {}, Clash("its folder", directories)};
    if (directories.size() == 1) return {Container::Kind::Directory, directories.front(), {}};
    for (std::string_view extension : ArchiveExtensions) {
        const std::vector<fs::path> archives =
            FindEntries(place, std::string(folder) + std::string(extension), &IsRegularFile);
        if (archives.size() > 1)
            return {Container::Kind::Clash, {}, Clash("its archive", archives)};
        if (archives.size() == 1) return {Container::Kind::Archive, archives.front(), {}};
    }
    return {};
}

RomFile ReadLooseFile(const fs::path& path, std::size_t length) {
    RomFile file;
    file.location = Printable(path.string(), PathLengthLimit);
    file.container = Printable(path.parent_path().string(), PathLengthLimit);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
        file.state = RomFile::State::Unusable;
        file.problem = std::string("cannot be read: ") + std::strerror(errno);
        if (descriptor >= 0) ::close(descriptor);
        return file;
    }
    file.size = static_cast<std::uint64_t>(status.st_size);
    file.bytes.resize(std::min<std::uint64_t>(file.size, length));
    std::size_t total = 0;
    int readError = 0;
    while (total < file.bytes.size() && readError == 0) {
        const ssize_t read =
            ::read(descriptor, file.bytes.data() + total, file.bytes.size() - total);
        if (read == 0) break;  // the file ended early: it loads what it holds
        if (read < 0 && errno != EINTR) readError = errno;
        if (read > 0) total += static_cast<std::size_t>(read);
    }
    ::close(descriptor);
    file.bytes.resize(total);
    file.state = readError == 0 ? RomFile::State::Found : RomFile::State::Unusable;
    if (readError != 0) {
        file.bytes.clear();
        file.problem = std::string("cannot be read: ") + std::strerror(readError);
    }
    return file;
}

RomFile Missing(const fs::path& path) {
    RomFile file;
    file.location = Printable(path.string(), PathLengthLimit);
    file.container = Printable(path.parent_path().string(), PathLengthLimit);
    return file;
}

RomFile Unusable(const fs::path& path, std::string problem) {
    RomFile file = Missing(path);
    file.state = RomFile::State::Unusable;
    file.problem = std::move(problem);
    return file;
}

// The loose file named name in folder, in any letter case.
RomFile ReadFolderFile(const fs::path& folder, std::string_view name, std::size_t length) {
    const std::vector<fs::path> files = FindEntries(folder, name, &IsRegularFile);
    if (files.size() > 1) return Unusable(folder / name, Clash("the file", files));
    if (files.empty()) return Missing(folder / name);
    return ReadLooseFile(files.front(), length);
}

}  // namespace

FileSystem::FileSystem(std::string baseDirectory) : places_{std::move(baseDirectory)} {}

FileSystem::FileSystem(std::vector<std::string> places) : places_(std::move(places)) {
    if (places_.empty()) places_.emplace_back();
}

std::string FileSystem::Place(std::size_t place) const {
    return AbsolutePath(places_.at(place).empty() ? "." : places_.at(place));
}

std::string FileSystem::Resolve(const std::string& romPath) const {
    std::string path = romPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.front() == '/') return path;
    return (fs::path(Place(0)) / path).string();
}

RomFile FileSystem::Read(std::size_t place, std::string_view romPath, std::string_view ownFolder,
                         std::size_t length) const {
    const std::string root = Place(place);
    try {
        return ReadIn(root, romPath, ownFolder, length);
    } catch (const std::bad_alloc&) {
        return Unusable(fs::path(root) / romPath, "cannot be read (out of memory)");
    } catch (const std::exception& error) {
        return Unusable(fs::path(root) / romPath,
                        std::string("cannot be read (") + Printable(error.what()) + ")");
    }
}

RomFile FileSystem::ReadIn(const std::string& place, std::string_view romPath,
                           std::string_view ownFolder, std::size_t length) const {
    const fs::path root = place;
    const std::size_t separator = romPath.find_first_of("\\/");
    const std::string_view folder =
        separator == std::string_view::npos ? std::string_view() : romPath.substr(0, separator);
    const std::string_view name = romPath.substr(separator + 1);  // npos + 1 is 0
    if (folder.empty()) {
        RomFile loose = ReadFolderFile(root, name, length);
        const Container own = FindContainer(root, ownFolder);
        if (loose.state != RomFile::State::Missing || own.kind != Container::Kind::Archive)
            return loose;
        RomFile inside = archives_->Read(own.path.string(), name, length);
        return inside.state == RomFile::State::Missing ? loose : inside;
    }
    const Container container = FindContainer(root, folder);
    switch (container.kind) {
        case Container::Kind::None: return Missing(root / folder / name);
        case Container::Kind::Clash: return Unusable(root / folder / name, container.problem);
        case Container::Kind::Archive:
            return archives_->Read(container.path.string(), name, length);
        case Container::Kind::Directory: break;
    }
    return ReadFolderFile(container.path, name, length);
}

std::string FileSystem::ProgramDirectory() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return ".";
    return program.parent_path().string();
}

std::vector<std::string> RomSearchPath(const std::string& romDirectory, const char* xdgDataHome,
                                       const char* home, const std::string& programDirectory) {
    if (!romDirectory.empty()) return {AbsolutePath(romDirectory)};
    std::vector<fs::path> candidates{fs::path(".")};
    if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute())
        candidates.push_back(fs::path(xdgDataHome) / "velbor/roms");
    else if (home != nullptr && *home != '\0')
        candidates.push_back(fs::path(home) / ".local/share/velbor/roms");
    candidates.push_back(fs::path(programDirectory) / "../share/velbor/roms");
    std::vector<std::string> places;
    for (const fs::path& candidate : candidates) {
        std::string place = AbsolutePath(candidate);
        if (std::find(places.begin(), places.end(), place) == places.end())
            places.push_back(std::move(place));
    }
    return places;
}

std::optional<std::string> ReadTextFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return text.str();
}

}  // namespace platform
