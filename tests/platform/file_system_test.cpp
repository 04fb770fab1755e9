// ROM paths against a base folder: resolving, existence and reading.
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/test_platform.h"

namespace {

using platform::FileSystem;

TEST(FileSystem, ResolvesBackslashPathsAgainstTheBase) {
    EXPECT_EQ(FileSystem().Resolve("pacman\\pacman.6e"), "pacman/pacman.6e");
    EXPECT_EQ(FileSystem("/roms").Resolve("pacman\\pacman.6e"), "/roms/pacman/pacman.6e");
    EXPECT_EQ(FileSystem("/roms/").Resolve("pacman.rom"), "/roms/pacman.rom");
    EXPECT_EQ(FileSystem("/roms").Resolve("/abs/file"), "/abs/file");
}

class FileSystemFolder : public ::testing::Test {
  protected:
    FileSystemFolder() : files(folder.Path().string()) {}
    testing_support::TempDir folder;
    FileSystem files;
};

TEST_F(FileSystemFolder, OnlyRegularFilesExistFollowingSymlinks) {
    folder.Write("pacman/pacman.6e", {1});
    std::filesystem::create_directory(folder.Path() / "adir");
    std::filesystem::create_symlink(folder.Path() / "pacman/pacman.6e", folder.Path() / "link");
    std::filesystem::create_symlink(folder.Path() / "nowhere", folder.Path() / "dangling");
    std::filesystem::create_symlink(folder.Path() / "loop2", folder.Path() / "loop1");
    std::filesystem::create_symlink(folder.Path() / "loop1", folder.Path() / "loop2");
    EXPECT_TRUE(files.FileExists("pacman\\pacman.6e"));
    EXPECT_TRUE(files.FileExists("link"));
    EXPECT_FALSE(files.FileExists("adir"));
    EXPECT_FALSE(files.FileExists("dangling"));
    EXPECT_FALSE(files.FileExists("loop1"));
    EXPECT_FALSE(files.FileExists("pacman\\missing"));
}

TEST_F(FileSystemFolder, ReadsUpToTheLengthAndReportsFailures) {
    folder.Write("f", {1, 2, 3, 4, 5});
    std::uint8_t bytes[8] = {};
    EXPECT_EQ(files.ReadFile("f", bytes, 3), 3u);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(files.ReadFile("f", bytes, 8), 5u);
    EXPECT_FALSE(files.ReadFile("missing", bytes, 8));
    std::filesystem::create_directory(folder.Path() / "adir");
    EXPECT_FALSE(files.ReadFile("adir", bytes, 8));
}

TEST(FileSystem, ProgramDirectoryHoldsThisTest) {
    const std::string directory = FileSystem::ProgramDirectory();
    EXPECT_TRUE(std::filesystem::is_directory(directory));
    EXPECT_NE(directory.back(), '/');
    EXPECT_TRUE(
        std::filesystem::exists(std::filesystem::path(directory) / "velbor_platform_tests") ||
        std::filesystem::exists(std::filesystem::path(directory) / "velbor_program_tests"));
}

}  // namespace
