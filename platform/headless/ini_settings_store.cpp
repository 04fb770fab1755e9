#include "platform/headless/ini_settings_store.h"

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

IniSettingsStore::IniSettingsStore(std::string path) : path_(std::move(path)) {
    bool missing = false;
    const auto text = ReadWholeFile(path_, missing);
    if (missing) return;
    if (!text) {
        Warn("cannot be read; starting with no stored settings and leaving the file alone", path_);
        writable_ = false;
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

void IniSettingsStore::Flush() {
    if (path_.empty() || !pending_ || !writable_) return;
    pending_ = false;
    if (!WriteFile()) Warn("could not be written: " + std::string(std::strerror(errno)), path_);
}

bool IniSettingsStore::WriteFile() const {
    const std::filesystem::path target(path_);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string temporary =
        (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) return false;
    const std::string text = FormatIni(sections_);
    bool written =
        ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    written = ::fsync(descriptor) == 0 && written;
    written = ::close(descriptor) == 0 && written;
    if (written && std::rename(name.data(), path_.c_str()) == 0) return true;
    const int failure = errno;
    ::unlink(name.data());
    errno = failure;
    return false;
}

}  // namespace headless
