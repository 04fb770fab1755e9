// The file system as the ROM loader needs it: ROM paths are written with a
// backslash between folder and file and resolved against a base directory.
#ifndef VELBOR_PLATFORM_FILE_SYSTEM_H
#define VELBOR_PLATFORM_FILE_SYSTEM_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class FileSystem {
  public:
    // baseDirectory: where relative ROM paths are resolved; empty means the
    // current working directory.
    explicit FileSystem(std::string baseDirectory = {});

    // The path with '\' turned into '/', resolved against the base directory.
    std::string Resolve(const std::string& romPath) const;

    // True when a regular file (not a directory) exists at the path.
    bool FileExists(const std::string& romPath) const;

    // Reads up to length bytes from the start of the file into destination.
    // Returns the number of bytes read (fewer when the file is shorter), or
    // nothing when the file is missing or cannot be opened or read.
    std::optional<std::size_t> ReadFile(const std::string& romPath, std::uint8_t* destination,
                                        std::size_t length) const;

    // The program's own directory, without a trailing separator.
    static std::string ProgramDirectory();

  private:
    std::string baseDirectory_;
};

// The whole file at path (a host path, not a ROM path), or nothing when it
// cannot be opened or read.
std::optional<std::string> ReadTextFile(const std::string& path);

}  // namespace platform

#endif
