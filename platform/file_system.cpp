// ROM paths resolved against the base directory, read with plain stdio.
#include "platform/file_system.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <utility>

namespace platform {

FileSystem::FileSystem(std::string baseDirectory) : baseDirectory_(std::move(baseDirectory)) {}

std::string FileSystem::Resolve(const std::string& romPath) const {
    std::string path = romPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (baseDirectory_.empty() || (!path.empty() && path.front() == '/')) return path;
    if (baseDirectory_.back() == '/') return baseDirectory_ + path;
    return baseDirectory_ + '/' + path;
}

bool FileSystem::FileExists(const std::string& romPath) const {
    std::error_code error;  // a symlink loop or a permission error reads as "no file"
    return std::filesystem::is_regular_file(Resolve(romPath), error);
}

std::optional<std::size_t> FileSystem::ReadFile(const std::string& romPath,
                                                std::uint8_t* destination,
                                                std::size_t length) const {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        std::fopen(Resolve(romPath).c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    const std::size_t read = std::fread(destination, 1, length, file.get());
    if (std::ferror(file.get())) return std::nullopt;
    return read;
}

std::string FileSystem::ProgramDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return ".";
    return program.parent_path().string();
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
