#include "platform/headless/ini_settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "platform/printable.h"

namespace headless {
namespace {

// QSettings files keep keys that precede every section in [General].
constexpr std::string_view GeneralSection = "General";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; });
}

// A section, key or value that would not read back the same from the file.
bool Storable(std::string_view section, std::string_view key, std::string_view value) {
    const auto trimmed = [](std::string_view text) { return Trim(text) == text; };
    return !section.empty() && !key.empty() && section.find(']') == std::string_view::npos &&
           key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';' &&
           key.front() != '#' && trimmed(section) && trimmed(key) && trimmed(value) &&
           !HasControlCharacter(section) && !HasControlCharacter(key) &&
           !HasControlCharacter(value);
}

void Warn(const std::string& path, const std::string& what) {
    std::fprintf(stderr, "velbor: settings file %s: %s; starting with no stored settings\n",
                 platform::Printable(path, platform::PathLengthLimit).c_str(), what.c_str());
}

constexpr const char* Unreadable = "it could not be read, so it is left alone";
constexpr const char* NotAFile =
    "it is not a regular file (a device, a FIFO or a socket), so it is left alone";
constexpr const char* TooLarge =
    "it is larger than 1 MiB, too large for settings, so it is left alone";

// One line of an INI text as the reader sees it.
struct IniLine {
    enum class Kind { Blank, Header, Entry, Bad };  // Blank: empty or a comment
    Kind kind = Kind::Bad;
    std::string_view line;    // without its line ending
    std::string_view ending;  // "\n", "\r\n", "\r" or nothing at the end of the text
    std::string_view name;    // Header: the section (empty when bad); Entry: the key
    std::string_view value;   // Entry
};

IniLine ScanLine(std::string_view line, std::string_view ending) {
    IniLine scanned{IniLine::Kind::Bad, line, ending, {}, {}};
    if (HasControlCharacter(line)) return scanned;
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
        scanned.kind = IniLine::Kind::Blank;
    } else if (trimmed.front() == '[') {
        scanned.kind = IniLine::Kind::Header;
        if (trimmed.size() >= 3 && trimmed.back() == ']')
            scanned.name = Trim(trimmed.substr(1, trimmed.size() - 2));
    } else if (const auto equals = line.find('='); equals != std::string_view::npos) {
        scanned.name = Trim(line.substr(0, equals));
        if (scanned.name.empty()) return scanned;
        scanned.kind = IniLine::Kind::Entry;
        scanned.value = Trim(line.substr(equals + 1));
    }
    return scanned;
}

// Calls visit with each line of the text and the section it lies in (none
// after a bad [Section] line); keys before every section are in [General].
template <typename Visit>
void ScanIni(std::string_view text, Visit&& visit) {
    std::optional<std::string> section(GeneralSection);
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        std::string_view ending =
            end == std::string_view::npos ? std::string_view{} : text.substr(end, 1);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            ending = std::string_view(line.data() + line.size() - 1, ending.size() + 1);
            line.remove_suffix(1);
        }
        const IniLine scanned = ScanLine(line, ending);
        if (scanned.kind == IniLine::Kind::Header) {
            section.reset();
            if (!scanned.name.empty()) section = std::string(scanned.name);
        }
        if (!visit(scanned, section)) return;
    }
}

// Reads the lines of an INI text; a bad line ends the reading with nothing
// when strict, and is passed over otherwise.
std::optional<IniSections> ReadIni(std::string_view text, bool strict) {
    IniSections sections;
    bool bad = false;
    ScanIni(text, [&](const IniLine& line, const std::optional<std::string>& section) {
        const bool usable = line.kind == IniLine::Kind::Blank ||
                            (line.kind != IniLine::Kind::Bad && section.has_value());
        if (!usable) {
            bad = true;
            return !strict;
        }
        if (line.kind == IniLine::Kind::Header) sections.try_emplace(*section);
        if (line.kind == IniLine::Kind::Entry)
            sections[*section][std::string(line.name)] = std::string(line.value);
        return true;
    });
    if (bad && strict) return std::nullopt;
    return sections;
}

std::string SystemError() {
    return std::strerror(errno);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The file a path names once the symbolic links on the way are followed; a
// dangling link names the file it points to. Nothing past MaxStoreLinks links,
// so that a loop of links ends.
std::optional<std::filesystem::path> LinkTarget(std::filesystem::path path) {
    for (int links = 0; links <= MaxStoreLinks; ++links) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) return path;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) return path;
        path = next.is_absolute() ? next : FolderOf(path) / next;
    }
    return std::nullopt;
}

// What the file holds, or why it cannot be a store.
struct StoreText {
    bool exists = false;
    std::string text;
    std::optional<std::string> refused;
};

// Why a file of this kind is no store, or nothing for a regular file.
std::optional<std::string> KindProblem(mode_t mode) {
    if (S_ISREG(mode)) return std::nullopt;
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    return NotAFile;
}

// The target's text, read without waiting on a device or a FIFO (the open
// does not block and the kind is checked on the descriptor itself) and no
// further than MaxStoreBytes.
StoreText ReadStore(const std::filesystem::path& target) {
    StoreText store;
    const int descriptor =
        ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        store.exists = errno != ENOENT && errno != ENOTDIR;
        struct stat status {};
        if (errno == ELOOP)  // the target became a link after the walk
            store.refused = std::strerror(ELOOP);
        else if (store.exists && ::lstat(target.c_str(), &status) == 0 &&
                 KindProblem(status.st_mode))
            store.refused = KindProblem(status.st_mode);  // a socket does not open
        else if (store.exists)
            store.refused = Unreadable;
        return store;
    }
    store.exists = true;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        store.refused = Unreadable;
    } else if (const auto problem = KindProblem(status.st_mode)) {
        store.refused = problem;
    } else if (static_cast<std::uint64_t>(status.st_size) > MaxStoreBytes) {
        store.refused = TooLarge;
    } else {
        std::vector<char> bytes(MaxStoreBytes + 1);
        std::size_t total = 0;
        while (total < bytes.size()) {
            const ssize_t read = ::read(descriptor, bytes.data() + total, bytes.size() - total);
            if (read < 0 && errno == EINTR) continue;
            if (read < 0) {
                store.refused = Unreadable;
                break;
            }
            if (read == 0) break;
            total += static_cast<std::size_t>(read);
        }
        if (total > MaxStoreBytes) store.refused = TooLarge;  // it grew after the fstat
        if (!store.refused) store.text.assign(bytes.data(), total);
    }
    ::close(descriptor);
    return store;
}

// An exclusive advisory lock on a file of its own: held from the store's
// read of the file to its rename, and removed when released. A program that
// waited on a lock file removed meanwhile finds that the name no longer leads
// to the file it locked, and takes the lock again on the current one.
class StoreLock {
  public:
    static constexpr auto Patience = std::chrono::seconds(10);

    explicit StoreLock(std::string path) : path_(std::move(path)) {}
    ~StoreLock() {
        if (descriptor_ < 0) return;
        ::unlink(path_.c_str());
        ::close(descriptor_);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Nothing once locked, else why not: another program holding the lock
    // longer than Patience is taken as hung, not waited on forever.
    std::optional<std::string> Take() {
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        for (;;) {
            const int descriptor = ::open(
                path_.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (descriptor < 0 && errno == EINTR) continue;
            if (descriptor < 0) return SystemError();
            struct stat locked {
            }, named{};
            if (::fstat(descriptor, &locked) != 0 || !S_ISREG(locked.st_mode)) {
                ::close(descriptor);
                return "its lock file " + platform::Printable(path_, platform::PathLengthLimit) +
                       " is not a regular file";
            }
            while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
                if (errno != EWOULDBLOCK && errno != EINTR) {
                    const std::string reason = SystemError();
                    ::close(descriptor);
                    return reason;
                }
                if (std::chrono::steady_clock::now() > deadline) {
                    ::close(descriptor);
                    return "another program has held its lock file " +
                           platform::Printable(path_, platform::PathLengthLimit) + " for too long";
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (::stat(path_.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
                named.st_ino == locked.st_ino) {
                descriptor_ = descriptor;
                return std::nullopt;
            }
            ::close(descriptor);
        }
    }

  private:
    std::string path_;
    int descriptor_ = -1;
};

// The temporary files are "." + the target's name + "." + six letters or digits.
std::string TemporaryPattern(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".XXXXXX";
}

bool IsTemporaryOf(const std::string& name, const std::string& pattern) {
    const std::size_t stem = pattern.size() - 6;
    return name.size() == pattern.size() && name.compare(0, stem, pattern, 0, stem) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes the temporary files of the target that a store which died while
// writing left more than a minute ago; a live store's are seconds old at most.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string pattern = TemporaryPattern(target);
    const std::time_t staleBefore = std::time(nullptr) - 60;
    std::error_code error;
    for (std::filesystem::directory_iterator it(FolderOf(target), error), end; !error && it != end;
         it.increment(error)) {
        struct stat status {};
        const std::filesystem::path& path = it->path();
        if (IsTemporaryOf(path.filename().string(), pattern) &&
            ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_mtime < staleBefore)
            ::unlink(path.c_str());
    }
}

// Nothing when the user may replace the target, else why not. A file with
// no write bit at all is read-only even to root, who passes access().
std::optional<std::string> WriteProblem(const std::filesystem::path& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) return std::nullopt;  // a new file
    if (::access(target.c_str(), W_OK) != 0) return SystemError();
    if ((status.st_mode & 0222) == 0) return std::strerror(EACCES);
    return std::nullopt;
}

// The target's own mode, or for a new file the mode a plain creation gives.
mode_t ModeFor(const std::filesystem::path& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) return status.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The replaced file keeps its owner where the rights allow it (a store run as
// root in someone's folder); otherwise it belongs to the writer, as any new file.
void KeepOwner(int descriptor, const std::filesystem::path& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) return;
    if (::fchown(descriptor, status.st_uid, status.st_gid) != 0) return;  // not ours to give
}

bool WriteAll(FileCalls& calls, int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = calls.Write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<IniSections> ParseIni(std::string_view text) {
    return ReadIni(text, true);
}

IniSections SalvageIni(std::string_view text) {
    return *ReadIni(text, false);
}

std::string FormatIni(const IniSections& sections) {
    std::string text;
    for (const auto& [section, entries] : sections) {
        if (!text.empty()) text += '\n';
        text += '[' + section + "]\n";
        for (const auto& [key, value] : entries) text += key + '=' + value + '\n';
    }
    return text;
}

ssize_t FileCalls::Write(int descriptor, const char* bytes, std::size_t size) {
    return ::write(descriptor, bytes, size);
}
int FileCalls::Sync(int descriptor) {
    return ::fsync(descriptor);
}
int FileCalls::Rename(const char* from, const char* to) {
    return std::rename(from, to);
}

FileCalls& SystemFileCalls() {
    static FileCalls calls;
    return calls;
}

std::string EditIni(std::string_view text, const IniSections& changes) {
    std::vector<IniLine> lines;
    std::map<std::pair<std::string, std::string>, std::size_t> lastLineOf;  // of each key
    std::map<std::string, std::size_t> endOf;  // each section's last header or entry line
    ScanIni(text, [&](const IniLine& line, const std::optional<std::string>& section) {
        const bool entry = line.kind == IniLine::Kind::Entry && section;
        if (entry) lastLineOf[{*section, std::string(line.name)}] = lines.size();
        if (entry || (line.kind == IniLine::Kind::Header && section))
            endOf[*section] = lines.size();
        lines.push_back(line);
        return true;
    });
    const std::string_view newline =
        !lines.empty() && lines.front().ending == "\r\n" ? "\r\n" : "\n";
    std::map<std::size_t, std::string> replaced;
    std::map<std::size_t, std::string> added;  // new entries after the line
    IniSections newSections;
    for (const auto& [section, entries] : changes)
        for (const auto& [key, value] : entries) {
            if (const auto found = lastLineOf.find({section, key}); found != lastLineOf.end()) {
                replaced[found->second] = key + '=' + value;  // as QSettings writes it
            } else if (const auto end = endOf.find(section); end != endOf.end()) {
                added[end->second] += key + '=' + value + std::string(newline);
            } else {
                newSections[section][key] = value;
            }
        }
    std::string out;
    out.reserve(text.size() + 64);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto replacement = replaced.find(i);
        out +=
            replacement != replaced.end() ? std::string_view(replacement->second) : lines[i].line;
        out += lines[i].ending;
        if (const auto entries = added.find(i); entries != added.end()) {
            if (lines[i].ending.empty()) out += newline;
            out += entries->second;
        }
    }
    for (const auto& [section, entries] : newSections) {
        if (!out.empty() && out.back() != '\n') out += newline;
        const bool blankBefore =
            out.empty() || out == newline || out.ends_with("\n\n") || out.ends_with("\n\r\n");
        if (!blankBefore) out += newline;
        out += '[' + section + ']' + std::string(newline);
        for (const auto& [key, value] : entries) out += key + '=' + value + std::string(newline);
    }
    return out;
}

IniSettingsStore::IniSettingsStore(std::string path, FileCalls& calls)
    : path_(std::move(path)), calls_(&calls) {
    const auto target = LinkTarget(path_);
    const StoreText store = target ? ReadStore(*target) : StoreText{true, {}, std::strerror(ELOOP)};
    if (store.refused) {
        Warn(path_, *store.refused);
        return;
    }
    if (!store.exists) return;
    if (!ParseIni(store.text))
        std::fprintf(stderr,
                     "velbor: settings file %s has lines that are not INI; they are kept "
                     "as they are and otherwise passed over\n",
                     platform::Printable(path_, platform::PathLengthLimit).c_str());
    sections_ = SalvageIni(store.text);
}

IniSettingsStore::~IniSettingsStore() {
    Flush();
}

std::string IniSettingsStore::Get(const std::string&, const std::string& section,
                                  const std::string& key, const std::string& fallback) {
    const auto found = sections_.find(section);
    if (found == sections_.end()) return fallback;
    const auto entry = found->second.find(key);
    return entry == found->second.end() ? fallback : entry->second;
}

void IniSettingsStore::Save(const std::string&, const std::string& section, const std::string& key,
                            const std::string& value) {
    if (!Storable(section, key, value)) {
        std::fprintf(stderr, "velbor: the setting [%s] %s=%s cannot be stored in an INI file\n",
                     platform::Printable(section).c_str(), platform::Printable(key).c_str(),
                     platform::Printable(value).c_str());
        return;
    }
    sections_[section][key] = value;
    if (!path_.empty()) pending_[section][key] = value;
}

std::optional<platform::StoreFailure> IniSettingsStore::Flush() {
    if (path_.empty() || pending_.empty()) return std::nullopt;
    // Each flush looks at the file afresh: one that was refused may have been mended.
    const std::optional<std::string> failure = WriteFile();
    if (failure) return platform::StoreFailure{path_, *failure};
    pending_.clear();
    return std::nullopt;
}

std::optional<std::string> IniSettingsStore::WriteFile() {
    const auto walked = LinkTarget(path_);
    if (!walked) return std::strerror(ELOOP);
    const std::filesystem::path& target = *walked;
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0)  // not even a lock beside what is no store
        if (const auto problem = KindProblem(status.st_mode)) return problem;
    StoreLock lock(target.string() + ".lock");
    if (auto problem = lock.Take()) return problem;
    RemoveStaleTemporaries(target);
    const StoreText store = ReadStore(target);
    if (store.refused) return store.refused;
    if (auto problem = WriteProblem(target)) return problem;
    const std::string text = EditIni(store.text, pending_);

    const std::string temporary = (FolderOf(target) / TemporaryPattern(target)).string();
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) return SystemError();
    bool done = ::fchmod(descriptor, ModeFor(target)) == 0;
    KeepOwner(descriptor, target);
    done = done && WriteAll(*calls_, descriptor, text);
    done = done && calls_->Sync(descriptor) == 0;
    int failure = errno;
    if (::close(descriptor) != 0 && done) {
        done = false;
        failure = errno;
    }
    if (done && calls_->Rename(name.data(), target.c_str()) == 0) {
        sections_ = SalvageIni(text);
        return std::nullopt;
    }
    if (done) failure = errno;
    ::unlink(name.data());
    return std::string(std::strerror(failure));
}

}  // namespace headless
