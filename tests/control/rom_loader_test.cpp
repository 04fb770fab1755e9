// LoadRomSet and LoadRomFile on a temporary folder laid out as the pacman
// driver's ROM set: each single file is filled with its own byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "control/rom_loader.h"
#include "control/run_loop.h"
#include "drivers/catalogue.h"
#include "hardware/memory_planes.h"
#include "tests/support/test_platform.h"

namespace {

using pacmanhw::MachineMemory;
using testing_support::TempDir;
using testing_support::TestPlatform;

const drivers::GameDriver& Pacman() {
    return drivers::DriverAt(0);
}

std::uint8_t FillOf(std::size_t entry) {
    return static_cast<std::uint8_t>(0x10 * entry + 1);
}

std::string PathOf(std::size_t entry) {
    std::string path(Pacman().RomList[entry].Path);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

class RomLoader : public ::testing::Test {
  protected:
    RomLoader() : platform(folder.Path().string()) {}

    void WriteSingle(std::size_t entry, std::size_t size = 0x1000) {
        folder.Write(PathOf(entry), std::vector<std::uint8_t>(size, FillOf(entry)));
    }
    void WriteAllSingles() {
        for (std::size_t entry = 1; entry < Pacman().RomList.size(); ++entry) WriteSingle(entry);
    }
    // True when the entry's whole load range holds its fill byte.
    bool Loaded(std::size_t entry) const {
        const auto& rom = Pacman().RomList[entry];
        return std::all_of(MachineMemory.begin() + rom.LoadOffset,
                           MachineMemory.begin() + rom.LoadOffset + rom.Length,
                           [&](std::uint8_t byte) { return byte == FillOf(entry); });
    }
    bool Untouched(std::size_t entry) const {
        const auto& rom = Pacman().RomList[entry];
        return std::all_of(MachineMemory.begin() + rom.LoadOffset,
                           MachineMemory.begin() + rom.LoadOffset + rom.Length,
                           [](std::uint8_t byte) { return byte == 0; });
    }
    void ExpectMissingMessageFor(std::size_t entry) {
        ASSERT_EQ(platform.messages.shown.size(), 1u);
        const auto& message = platform.messages.shown[0];
        EXPECT_EQ(message.text, "Missing RomSet");
        EXPECT_EQ(message.title, "Error");
        EXPECT_EQ(message.detail, (folder.Path() / PathOf(entry)).string());
        EXPECT_TRUE(emu::StopRequested());
        EXPECT_TRUE(platform.windows.PlayItemsEnabled());
        EXPECT_FALSE(platform.windows.StopEmulationEnabled());
    }

    TempDir folder;
    TestPlatform platform;
};

TEST_F(RomLoader, CombinedFileAloneIsEnough) {
    folder.Write("pacman.rom", std::vector<std::uint8_t>(0x6000, 0xC3));
    ASSERT_TRUE(emu::LoadRomSet(Pacman()));
    EXPECT_TRUE(std::all_of(MachineMemory.begin(), MachineMemory.begin() + 0x6000,
                            [](std::uint8_t byte) { return byte == 0xC3; }));
    EXPECT_EQ(MachineMemory[0x6000], 0);
    EXPECT_TRUE(platform.messages.shown.empty());
}

TEST_F(RomLoader, CombinedFileIsPreferredToTheSingles) {
    WriteAllSingles();
    folder.Write("pacman.rom", std::vector<std::uint8_t>(0x6000, 0xC3));
    ASSERT_TRUE(emu::LoadRomSet(Pacman()));
    EXPECT_EQ(MachineMemory[0x0000], 0xC3);
    EXPECT_EQ(MachineMemory[0x5FFF], 0xC3);
}

TEST_F(RomLoader, WithoutCombinedFileTheSinglesLoadAtTheirOffsets) {
    WriteAllSingles();
    ASSERT_TRUE(emu::LoadRomSet(Pacman()));
    for (std::size_t entry = 1; entry < Pacman().RomList.size(); ++entry)
        EXPECT_TRUE(Loaded(entry)) << PathOf(entry);
    EXPECT_TRUE(platform.messages.shown.empty());
    EXPECT_FALSE(emu::StopRequested());
}

TEST_F(RomLoader, MissingEntryStopsTheLoadWithOneMessageNamingIt) {
    for (const std::size_t missing : {1u, 3u, 6u}) {
        SCOPED_TRACE("missing entry " + std::to_string(missing));
        MachineMemory.fill(0);
        platform.messages.shown.clear();
        emu::State().StopRequested = false;
        WriteAllSingles();
        std::filesystem::remove(folder.Path() / PathOf(missing));

        EXPECT_FALSE(emu::LoadRomSet(Pacman()));
        ExpectMissingMessageFor(missing);
        for (std::size_t entry = 1; entry < Pacman().RomList.size(); ++entry) {
            const bool expected = entry < missing ? Loaded(entry) : Untouched(entry);
            EXPECT_TRUE(expected) << PathOf(entry);
        }
    }
}

TEST_F(RomLoader, ShortFileLoadsWhatItHoldsAndLongFileOnlyItsLength) {
    WriteAllSingles();
    WriteSingle(2, 0x10);    // 0x1000-0x100F
    WriteSingle(6, 0x1800);  // 0x5000-0x5FFF, and not beyond
    ASSERT_TRUE(emu::LoadRomSet(Pacman()));
    EXPECT_EQ(MachineMemory[0x100F], FillOf(2));
    EXPECT_EQ(MachineMemory[0x1010], 0);
    EXPECT_EQ(MachineMemory[0x1FFF], 0);
    EXPECT_TRUE(Loaded(6));
    EXPECT_EQ(MachineMemory[0x6000], 0);
}

TEST_F(RomLoader, DirectoryInAFilesPlaceCountsAsMissing) {
    WriteAllSingles();
    std::filesystem::create_directory(folder.Path() / "pacman.rom");  // no combined file
    std::filesystem::remove(folder.Path() / PathOf(4));
    std::filesystem::create_directory(folder.Path() / PathOf(4));
    EXPECT_FALSE(emu::LoadRomSet(Pacman()));
    ExpectMissingMessageFor(4);
}

TEST_F(RomLoader, UnreadableFilesCountAsMissing) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, which reads files whatever their mode";
    WriteAllSingles();
    folder.Write("pacman.rom", std::vector<std::uint8_t>(0x6000, 0xC3));
    std::filesystem::permissions(folder.Path() / "pacman.rom", std::filesystem::perms::none);
    std::filesystem::permissions(folder.Path() / PathOf(5), std::filesystem::perms::none);
    EXPECT_FALSE(emu::LoadRomSet(Pacman()));  // falls back to the singles, then fails at 5
    ExpectMissingMessageFor(5);
    EXPECT_TRUE(Loaded(4));
    EXPECT_NE(MachineMemory[0x0000], 0xC3);
}

TEST_F(RomLoader, LoadRomFileReportsMissingAndLeavesMemoryAlone) {
    EXPECT_EQ(emu::LoadRomFile("nothing\\here", 0x100, 0x10), emu::RomFileResult::Missing);
    EXPECT_EQ(MachineMemory[0x100], 0);
    folder.Write("one/file", {1, 2, 3});
    EXPECT_EQ(emu::LoadRomFile("one\\file", 0x100, 2), emu::RomFileResult::Loaded);
    EXPECT_EQ(MachineMemory[0x100], 1);
    EXPECT_EQ(MachineMemory[0x101], 2);
    EXPECT_EQ(MachineMemory[0x102], 0);
}

}  // namespace
