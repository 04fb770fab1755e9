#include "tests/support/test_platform.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velbor-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    const auto restore = [&](const std::filesystem::path& path) {
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    };
    restore(path_);
    for (auto entry = std::filesystem::recursive_directory_iterator(path_, ignored);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored))
        if (!entry->is_symlink(ignored)) restore(entry->path());
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& relativePath, const std::vector<std::uint8_t>& bytes) const {
    WriteBytes(path_ / relativePath, bytes);
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> EntriesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path& path, std::string_view text) {
    WriteBytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::vector<std::uint8_t> ProgramImage(std::string_view name) {
    const auto path = std::filesystem::path(VELBOR_TEST_PROGRAMS) / (std::string(name) + ".rom");
    auto bytes = ReadBytes(path);
    if (bytes.empty()) throw std::runtime_error("test program not built: " + path.string());
    return bytes;
}

TestPlatform::TestPlatform(const std::string& romDirectory) : files(romDirectory) {}

emu::Platform TestPlatform::Services() {
    return {&windows, &settings, &files, &counter, &messages, &help};
}

std::string Stored(headless::IniSettingsStore& store, const std::string& section, int address) {
    return store.Get("Zepik", section, std::to_string(address), "");
}

std::vector<std::uint8_t> TestProgramRomSet() {
    return ProgramImage("test_program");
}

}  // namespace testing_support
