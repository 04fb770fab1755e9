#include "platform/headless/ini_settings_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/file_system.h"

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

std::optional<std::string> ReadWholeFile(const std::string& path, bool& missing) {
    std::error_code error;
    missing = !std::filesystem::exists(path, error) && !error;
    if (missing) return std::nullopt;
    return platform::ReadTextFile(path);
}

void Warn(const std::string& what, const std::string& path) {
    std::fprintf(stderr, "velbor: settings file %s %s\n", path.c_str(), what.c_str());
}

// Reads the lines of an INI text; a bad line ends the reading with nothing
// when strict, and is passed over otherwise.
std::optional<IniSections> ReadIni(std::string_view text, bool strict) {
    IniSections sections;
    std::optional<std::string> section(GeneralSection);  // none after a bad [Section] line
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        bool bad = HasControlCharacter(line);
        line = Trim(line);
        if (!bad && (line.empty() || line.front() == ';' || line.front() == '#')) continue;
        if (!bad && line.front() == '[') {
            const auto name = line.size() >= 3 && line.back() == ']'
                                  ? Trim(line.substr(1, line.size() - 2))
                                  : std::string_view{};
            section.reset();
            if (!name.empty()) section = sections.try_emplace(std::string(name)).first->first;
            if (section || !strict) continue;
            return std::nullopt;
        }
        const auto equals = line.find('=');
        const auto key =
            equals == std::string_view::npos ? std::string_view{} : Trim(line.substr(0, equals));
        bad = bad || key.empty() || !section;
        if (bad && strict) return std::nullopt;
        if (!bad) sections[*section][std::string(key)] = std::string(Trim(line.substr(equals + 1)));
    }
    return sections;
}

std::string SystemError() {
    return std::strerror(errno);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The file a path names once the symbolic links on the way are followed; a
// dangling link names the file it points to. A loop of links is never written:
// its file cannot be read.
std::filesystem::path LinkTarget(std::filesystem::path path) {
    std::error_code error;
    while (std::filesystem::is_symlink(path, error)) {
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : FolderOf(path) / next;
    }
    return path;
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

IniSettingsStore::IniSettingsStore(std::string path, FileCalls& calls)
    : path_(std::move(path)), calls_(&calls) {
    bool missing = false;
    const auto text = ReadWholeFile(path_, missing);
    if (missing) return;
    if (!text) {
        Warn("cannot be read; starting with no stored settings and leaving the file alone", path_);
        readable_ = false;
        return;
    }
    if (!ParseIni(*text)) Warn("has lines that are not INI; they are passed over", path_);
    sections_ = SalvageIni(*text);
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
                     section.c_str(), key.c_str(), value.c_str());
        return;
    }
    sections_[section][key] = value;
    pending_ = true;
}

std::optional<platform::StoreFailure> IniSettingsStore::Flush() {
    if (path_.empty() || !pending_) return std::nullopt;
    const std::optional<std::string> failure =
        readable_ ? WriteFile() : "it could not be read, so it is left alone";
    if (failure) return platform::StoreFailure{path_, *failure};
    pending_ = false;
    return std::nullopt;
}

std::optional<std::string> IniSettingsStore::WriteFile() const {
    const std::filesystem::path target = LinkTarget(path_);
    const std::string temporary =
        (FolderOf(target) / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) return SystemError();
    const std::string text = FormatIni(sections_);
    bool done = ::fchmod(descriptor, ModeFor(target)) == 0;
    KeepOwner(descriptor, target);
    done = done && WriteAll(*calls_, descriptor, text);
    done = done && calls_->Sync(descriptor) == 0;
    int failure = errno;
    if (::close(descriptor) != 0 && done) {
        done = false;
        failure = errno;
    }
    if (done && calls_->Rename(name.data(), target.c_str()) == 0) return std::nullopt;
    if (done) failure = errno;
    ::unlink(name.data());
    return std::string(std::strerror(failure));
}

}  // namespace headless
