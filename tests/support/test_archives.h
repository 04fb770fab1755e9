// Test support: zip and 7z archives made at test time, with libarchive's
// writer or Debian's zip and 7z tools, and byte-level damage to them.
#ifndef VELBOR_TESTS_HEADLESS_TEST_ARCHIVES_H
#define VELBOR_TESTS_HEADLESS_TEST_ARCHIVES_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_platform.h"

namespace testing_support {

struct ArchiveMember {
    std::string name;  // may hold folders: "pacman/pacman.6e"
    std::vector<std::uint8_t> bytes;
};

enum class ArchiveFormat { Zip, SevenZip };

struct ArchiveOptions {
    bool stored = false;     // zip: no compression, so a changed byte only breaks the checksum
    std::string passphrase;  // zip: members encrypted (traditional PKWARE)
};

// Writes the members in order with libarchive (deflate in zip, LZMA in 7z).
void WriteArchive(const std::filesystem::path& path, ArchiveFormat format,
                  const std::vector<ArchiveMember>& members, const ArchiveOptions& options = {});

// Runs a shell command line; true when it exits with status 0.
bool RunTool(const std::string& commandLine);
bool ToolInstalled(const std::string& tool);

// The offset of the first occurrence of needle in bytes (npos when absent).
std::size_t Find(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& needle,
                 std::size_t from = 0);

}  // namespace testing_support

#endif
