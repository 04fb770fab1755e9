// LoadRomSet on temporary folders laid out as the pacman driver's ROM set
// (each single file filled with its own byte): one place, several places of a
// search path, archives, and the optional files read beside the set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "control/machine.h"
#include "control/rom_loader.h"
#include "drivers/catalogue.h"
#include "tests/support/test_archives.h"
#include "tests/support/test_platform.h"

namespace {

using testing_support::ArchiveFormat;
using testing_support::ArchiveMember;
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
        return std::all_of(memory.begin() + rom.LoadOffset,
                           memory.begin() + rom.LoadOffset + rom.Length,
                           [&](std::uint8_t byte) { return byte == FillOf(entry); });
    }
    bool Untouched(std::size_t entry) const {
        const auto& rom = Pacman().RomList[entry];
        return std::all_of(memory.begin() + rom.LoadOffset,
                           memory.begin() + rom.LoadOffset + rom.Length,
                           [](std::uint8_t byte) { return byte == 0; });
    }
    // One message whose detail is the given lines.
    void ExpectMissingMessage(const std::string& detail) {
        ASSERT_EQ(platform.messages.shown.size(), 1u);
        const auto& message = platform.messages.shown[0];
        EXPECT_EQ(message.text, "Missing RomSet");
        EXPECT_EQ(message.title, "Pacman");
        EXPECT_EQ(message.detail, detail + "\n" + emu::RomSetForms(Pacman()));
        EXPECT_TRUE(machine.StopRequested());
        EXPECT_TRUE(platform.windows.PlayItemsEnabled());
        EXPECT_FALSE(platform.windows.StopEmulationEnabled());
    }

    TempDir folder;
    TestPlatform platform;
    emu::Machine& machine = platform.machine;
    pacmanhw::MachineMemoryBlock& memory = machine.Board().MachineMemory;
};

TEST_F(RomLoader, CombinedFileAloneIsEnough) {
    folder.Write("pacman.rom", std::vector<std::uint8_t>(0x6000, 0xC3));
    ASSERT_TRUE(machine.LoadRomSet(Pacman()));
    EXPECT_TRUE(std::all_of(memory.begin(), memory.begin() + 0x6000,
                            [](std::uint8_t byte) { return byte == 0xC3; }));
    EXPECT_EQ(memory[0x6000], 0);
    EXPECT_TRUE(platform.messages.shown.empty());
}

TEST_F(RomLoader, CombinedFileIsPreferredToTheSingles) {
    WriteAllSingles();
    folder.Write("pacman.rom", std::vector<std::uint8_t>(0x6000, 0xC3));
    ASSERT_TRUE(machine.LoadRomSet(Pacman()));
    EXPECT_EQ(memory[0x0000], 0xC3);
    EXPECT_EQ(memory[0x5FFF], 0xC3);
}

TEST_F(RomLoader, WithoutCombinedFileTheSinglesLoadAtTheirOffsets) {
    WriteAllSingles();
    ASSERT_TRUE(machine.LoadRomSet(Pacman()));
    for (std::size_t entry = 1; entry < Pacman().RomList.size(); ++entry)
        EXPECT_TRUE(Loaded(entry)) << PathOf(entry);
    EXPECT_TRUE(platform.messages.shown.empty());
    EXPECT_FALSE(machine.StopRequested());
}

// One message naming every missing file, one per line; nothing is loaded.
TEST_F(RomLoader, IncompleteSetLoadsNothingAndNamesEveryMissingFile) {
    const std::vector<std::vector<std::size_t>> cases = {
        {1}, {3}, {6}, {2, 4, 5}, {1, 2, 3, 4, 5, 6}};
    for (const auto& missing : cases) {
        SCOPED_TRACE("missing entries from " + std::to_string(missing.front()));
        memory.fill(0);
        platform.messages.shown.clear();
        machine.State().StopRequested = false;
        WriteAllSingles();
        std::string detail;
        for (const std::size_t entry : missing) {
            std::filesystem::remove(folder.Path() / PathOf(entry));
            detail += (detail.empty() ? "" : "\n") + (folder.Path() / PathOf(entry)).string();
        }
        EXPECT_FALSE(machine.LoadRomSet(Pacman()));
        ExpectMissingMessage(detail);
        for (std::size_t entry = 1; entry < Pacman().RomList.size(); ++entry)
            EXPECT_TRUE(Untouched(entry)) << PathOf(entry);
    }
}

TEST_F(RomLoader, ShortFileLoadsWhatItHoldsAndLongFileOnlyItsLength) {
    WriteAllSingles();
    WriteSingle(2, 0x10);    // 0x1000-0x100F
    WriteSingle(6, 0x1800);  // 0x5000-0x5FFF, and not beyond
    ASSERT_TRUE(machine.LoadRomSet(Pacman()));
    EXPECT_EQ(memory[0x100F], FillOf(2));
    EXPECT_EQ(memory[0x1010], 0);
    EXPECT_EQ(memory[0x1FFF], 0);
    EXPECT_TRUE(Loaded(6));
    EXPECT_EQ(memory[0x6000], 0);
}

TEST_F(RomLoader, DirectoryInAFilesPlaceCountsAsMissing) {
    WriteAllSingles();
    std::filesystem::create_directory(folder.Path() / "pacman.rom");  // no combined file
    std::filesystem::remove(folder.Path() / PathOf(4));
    std::filesystem::create_directory(folder.Path() / PathOf(4));
    EXPECT_FALSE(machine.LoadRomSet(Pacman()));
    ExpectMissingMessage((folder.Path() / PathOf(4)).string());
}

TEST_F(RomLoader, UnreadableFilesCountAsMissing) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, which reads files whatever their mode";
    WriteAllSingles();
    folder.Write("pacman.rom", std::vector<std::uint8_t>(0x6000, 0xC3));
    std::filesystem::permissions(folder.Path() / "pacman.rom", std::filesystem::perms::none);
    std::filesystem::permissions(folder.Path() / PathOf(5), std::filesystem::perms::none);
    EXPECT_FALSE(machine.LoadRomSet(Pacman()));  // falls back to the singles, then fails at 5
    const std::string combined = (folder.Path() / "pacman.rom").string();
    const std::string five = (folder.Path() / PathOf(5)).string();
    ExpectMissingMessage(combined + ": cannot be read: Permission denied\n" + five +
                         ": cannot be read: Permission denied");
    EXPECT_TRUE(Untouched(4));
    EXPECT_NE(memory[0x0000], 0xC3);
}

// Three places searched in order; the one-byte files say which place they came from.
class RomSearch : public ::testing::Test {
  protected:
    RomSearch() {
        platform.files = platform::FileSystem(std::vector<std::string>{
            places[0].Path().string(), places[1].Path().string(), places[2].Path().string()});
    }
    void Singles(int place, std::uint8_t fill, std::size_t skip = 0) const {
        for (std::size_t entry = 1; entry < Pacman().RomList.size(); ++entry)
            if (entry != skip)
                places[place].Write(PathOf(entry), std::vector<std::uint8_t>(0x1000, fill));
    }
    std::vector<ArchiveMember> SinglesInArchive(std::uint8_t fill) const {
        std::vector<ArchiveMember> members;
        for (std::size_t entry = 1; entry < Pacman().RomList.size(); ++entry)
            members.push_back({PathOf(entry), std::vector<std::uint8_t>(0x1000, fill)});
        return members;
    }
    std::string In(int place, const std::string& path) const {
        return (places[place].Path() / path).string();
    }
    bool AllOf(std::uint8_t fill) const {
        return std::all_of(memory.begin(), memory.begin() + 0x6000,
                           [&](std::uint8_t byte) { return byte == fill; });
    }
    TempDir places[3];
    TestPlatform platform;
    emu::Machine& machine = platform.machine;
    pacmanhw::MachineMemoryBlock& memory = machine.Board().MachineMemory;
};

TEST_F(RomSearch, SetIsTakenWholeFromTheFirstPlaceThatHoldsIt) {
    Singles(0, 0xA0, 3);  // all but pacman.6h
    Singles(1, 0xB0);
    Singles(2, 0xC0);
    ASSERT_TRUE(machine.LoadRomSet(Pacman()));
    EXPECT_TRUE(AllOf(0xB0));
    EXPECT_TRUE(platform.messages.shown.empty());
    const emu::RomSetSurvey survey = emu::SurveyRomSet(platform.files, Pacman());
    EXPECT_EQ(survey.place, 1u);
    ASSERT_EQ(survey.files.size(), 6u);
    EXPECT_EQ(survey.files[0].location, In(1, PathOf(1)));
    EXPECT_TRUE(survey.sizeDiffers.empty());

    places[0].Write("pacman.rom", std::vector<std::uint8_t>(0x6000, 0xA1));  // now place 0 has it
    ASSERT_TRUE(machine.LoadRomSet(Pacman()));
    EXPECT_TRUE(AllOf(0xA1));
}

TEST_F(RomSearch, NoPlaceHoldingTheSetNamesEachMissingFilePerPlace) {
    Singles(0, 0xA0, 3);
    Singles(2, 0xC0, 5);
    EXPECT_FALSE(machine.LoadRomSet(Pacman()));
    std::string detail = In(0, PathOf(3));
    for (std::size_t entry = 1; entry < Pacman().RomList.size(); ++entry)
        detail += "\n" + In(1, PathOf(entry));
    detail += "\n" + In(2, PathOf(5));
    ASSERT_EQ(platform.messages.shown.size(), 1u);
    EXPECT_EQ(platform.messages.shown[0].text, "Missing RomSet");
    EXPECT_EQ(platform.messages.shown[0].detail, detail + "\n" + emu::RomSetForms(Pacman()));
    EXPECT_TRUE(AllOf(0));
    EXPECT_TRUE(machine.StopRequested());
}

TEST_F(RomSearch, ArchivesHoldSetsAndABadOneCountsAsMissing) {
    auto members = SinglesInArchive(0xA0);
    members[2].bytes[7] = 0x5A;
    testing_support::WriteArchive(In(0, "Pacman.7z"), ArchiveFormat::SevenZip, members);
    ASSERT_TRUE(machine.LoadRomSet(Pacman()));
    EXPECT_EQ(memory[0x2007], 0x5A);
    EXPECT_EQ(memory[0x5FFF], 0xA0);

    // An encrypted member in place 0: the set comes from place 1's zip.
    testing_support::WriteArchive(In(0, "pacman.zip"), ArchiveFormat::Zip, members,
                                  {.stored = false, .passphrase = "x"});
    std::filesystem::remove(In(0, "Pacman.7z"));
    testing_support::WriteArchive(In(1, "pacman.zip"), ArchiveFormat::Zip, SinglesInArchive(0xB0));
    ASSERT_TRUE(machine.LoadRomSet(Pacman()));
    EXPECT_TRUE(AllOf(0xB0));

    std::filesystem::remove(In(1, "pacman.zip"));
    memory.fill(0);
    EXPECT_FALSE(machine.LoadRomSet(Pacman()));
    const std::string detail = platform.messages.shown.at(0).detail;
    EXPECT_EQ(detail.rfind(In(0, "pacman.zip") + " member pacman/pacman.6e: is encrypted\n", 0), 0u)
        << detail;
    EXPECT_TRUE(AllOf(0));
}

// Pacman (Midway License) takes its graphics from the pacman folder, here an archive.
TEST_F(RomSearch, SharedGraphicsFolderMayBeAnArchive) {
    const drivers::GameDriver& midway = drivers::DriverAt(*drivers::FindDriver("pacmanm"));
    for (const char* name : {"6e", "6f", "6h", "6j"})
        places[1].Write(std::string("PACMANM/PACMAN.") + name,
                        std::vector<std::uint8_t>(0x1000, 0x11));
    testing_support::WriteArchive(In(1, "pacman.zip"), ArchiveFormat::Zip,
                                  {{"pacman.5e", std::vector<std::uint8_t>(0x1000, 0x22)},
                                   {"pacman.5f", std::vector<std::uint8_t>(0x1000, 0x33)}});
    ASSERT_TRUE(machine.LoadRomSet(midway)) << platform.messages.shown.at(0).detail;
    EXPECT_EQ(memory[0x3FFF], 0x11);
    EXPECT_EQ(memory[0x4000], 0x22);
    EXPECT_EQ(memory[0x5FFF], 0x33);
}

TEST_F(RomSearch, SurveyNamesFilesWhoseSizeDiffersFromTheirEntry) {
    Singles(2, 0xC0);
    places[2].Write(PathOf(4), std::vector<std::uint8_t>(0x0FFF, 1));
    places[2].Write(PathOf(6), std::vector<std::uint8_t>(0x2000, 1));
    const emu::RomSetSurvey survey = emu::SurveyRomSet(platform.files, Pacman());
    ASSERT_TRUE(survey.found);
    EXPECT_EQ(survey.sizeDiffers,
              (std::vector<std::string>{In(2, PathOf(4)) + ": 4095 bytes, its entry 4096",
                                        In(2, PathOf(6)) + ": 8192 bytes, its entry 4096"}));
}

// An optional file comes from the place the set is taken from, whatever the
// other places hold, in archives and in any letter case.
TEST_F(RomSearch, OptionalFilesAreReadWhereTheSetIs) {
    places[0].Write("pacman/82s126.1m", {0xEE});
    EXPECT_EQ(emu::ReadRomSetFile(platform.files, Pacman(), "pacman\\82s126.1m", 256).state,
              platform::RomFile::State::Missing);  // no place holds the set
    auto members = SinglesInArchive(0xB0);
    members.push_back({"pacman/82S126.1M", {1, 2, 3}});
    testing_support::WriteArchive(In(1, "pacman.zip"), ArchiveFormat::Zip, members);
    const platform::RomFile prom =
        emu::ReadRomSetFile(platform.files, Pacman(), "pacman\\82s126.1m", 256);
    ASSERT_EQ(prom.state, platform::RomFile::State::Found) << prom.problem;
    EXPECT_EQ(prom.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(prom.location, In(1, "pacman.zip") + " member pacman/82S126.1M");
}

// A combined file that is there but unusable gives way to the single files.
TEST_F(RomSearch, UnusableCombinedFileGivesWayToTheSingles) {
    const drivers::GameDriver& setTwo = drivers::DriverAt(*drivers::FindDriver("pacmanx"));
    std::vector<ArchiveMember> members{{"pacman.rom", std::vector<std::uint8_t>(0x6000, 0xEE)},
                                       {"pacman.rom", std::vector<std::uint8_t>(0x6000, 0xEE)}};
    std::uint8_t fill = 0x10;
    for (const drivers::RomFileEntry& entry : setTwo.RomList.subspan(1)) {
        const std::string_view path = entry.Path;
        members.push_back({std::string(path.substr(path.find('\\') + 1)),
                           std::vector<std::uint8_t>(0x1000, fill)});
        fill = static_cast<std::uint8_t>(fill + 0x10);
    }
    testing_support::WriteArchive(In(0, "pacmanx.zip"), ArchiveFormat::Zip, members);
    ASSERT_TRUE(machine.LoadRomSet(setTwo));
    for (std::size_t entry = 1; entry < setTwo.RomList.size(); ++entry)
        EXPECT_EQ(memory[static_cast<std::size_t>(setTwo.RomList[entry].LoadOffset) + 0xFFF],
                  0x10 * entry)
            << entry;
}

}  // namespace
