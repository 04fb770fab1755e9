// ROM files as users leave them: missing, empty, short, long, a folder or a
// symlink loop in a file's place, unreadable, under a non-ASCII folder name,
// in zip and 7z archives good and bad. Each case checks what reaches the
// RomPlane byte for byte (nothing past a file's end or its listed length, and
// nothing at all from an incomplete set), the message naming every missing
// file, and that a failed start leaves the stored hi-score alone.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "hardware/memory_planes.h"
#include "tests/control/machine_fixture.h"
#include "tests/support/test_archives.h"

namespace hardening {
namespace {

constexpr std::size_t PlaneSize = 0x10000;
constexpr std::int32_t GraphicsStart = 0x4000, GraphicsEnd = 0x6000;

// The "Missing RomSet" detail of the Pacman set: the lines, then the forms a set may take.
std::string MissingDetail(const std::string& lines) {
    return lines + "\n" + emu::RomSetForms(drivers::DriverAt(*drivers::FindDriver("pacman")));
}

std::vector<std::uint8_t> Pattern(int seed, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256 + static_cast<std::size_t>(seed) * 31);
    return bytes;
}

// Lays out files of the Pacman ROM set and keeps the RomPlane they should give.
class RomSetBuilder {
  public:
    explicit RomSetBuilder(const std::filesystem::path& folder)
        : driver_(drivers::DriverAt(*drivers::FindDriver("pacman"))), files_(folder.string()) {}

    std::filesystem::path PathOf(int entry) const {
        return files_.Resolve(std::string(driver_.RomList[entry].Path));
    }
    // A file of size pattern bytes; when it should load, the bytes the loader
    // takes from it (at most the listed length) go into the expected RomPlane.
    void File(int entry, std::size_t size, bool loads) {
        const auto bytes = Pattern(entry, size);
        WriteBytes(PathOf(entry), bytes);
        if (!loads) return;
        const auto& listed = driver_.RomList[entry];
        const std::size_t taken = std::min(size, static_cast<std::size_t>(listed.Length));
        std::fill_n(expected_.begin() + listed.LoadOffset, listed.Length, 0);
        std::copy_n(bytes.begin(), taken, expected_.begin() + listed.LoadOffset);
    }
    void Singles(bool load) {
        for (std::size_t entry = 1; entry < driver_.RomList.size(); ++entry)
            File(static_cast<int>(entry), 0x1000, load);
    }
    void Folder(int entry) const { std::filesystem::create_directories(PathOf(entry)); }
    void Loop(int entry) const {
        const std::filesystem::path path = PathOf(entry), other = path.string() + ".other";
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::create_symlink(other, path);
        std::filesystem::create_symlink(path, other);
    }
    void Fifo(int entry) const {
        std::filesystem::create_directories(PathOf(entry).parent_path());
        ASSERT_EQ(::mkfifo(PathOf(entry).c_str(), 0644), 0);
    }
    void Device(int entry) const {
        std::filesystem::create_directories(PathOf(entry).parent_path());
        std::filesystem::create_symlink("/dev/zero", PathOf(entry));
    }
    void Dangling(int entry) const {
        std::filesystem::create_directories(PathOf(entry).parent_path());
        std::filesystem::create_symlink(PathOf(entry).string() + ".gone", PathOf(entry));
    }
    // Moves the folder's files into an archive named after it, at its top level.
    std::filesystem::path Pack(testing_support::ArchiveFormat format) const {
        const std::filesystem::path folder = PathOf(1).parent_path();
        std::vector<testing_support::ArchiveMember> members;
        for (const auto& file : std::filesystem::directory_iterator(folder))
            members.push_back({file.path().filename().string(), ReadBytes(file.path())});
        std::sort(members.begin(), members.end(),
                  [](const auto& a, const auto& b) { return a.name < b.name; });
        const std::filesystem::path archive =
            folder.string() + (format == testing_support::ArchiveFormat::Zip ? ".zip" : ".7z");
        testing_support::WriteArchive(archive, format, members);
        std::filesystem::remove_all(folder);
        return archive;
    }
    // The RomPlane once the graphics images have been decoded and cleared.
    std::vector<std::uint8_t> ExpectedAfterDecode() const {
        auto rom = expected_;
        std::fill(rom.begin() + GraphicsStart, rom.begin() + GraphicsEnd + 1, 0);
        return rom;
    }
    const std::vector<std::uint8_t>& Expected() const { return expected_; }

  private:
    const drivers::GameDriver& driver_;
    platform::FileSystem files_;
    std::vector<std::uint8_t> expected_ = std::vector<std::uint8_t>(PlaneSize);
};

std::vector<std::uint8_t> RomPlane(const emu::Machine& machine) {
    const auto* rom = machine.Board().MachineMemory.data() + pacmanhw::RomPlaneBase;
    return {rom, rom + PlaneSize};
}

// The first address where two RomPlane images differ, for a readable failure.
std::string FirstDifference(const std::vector<std::uint8_t>& a,
                            const std::vector<std::uint8_t>& b) {
    const auto at = std::mismatch(a.begin(), a.end(), b.begin());
    if (at.first == a.end()) return "none";
    return "at " + std::to_string(at.first - a.begin()) + ": " + std::to_string(*at.first) +
           " vs " + std::to_string(*at.second);
}

struct RomCase {
    const char* name;
    std::function<void(RomSetBuilder&)> lay;
    std::vector<int> missingEntries;  // none: the set loads
};

const RomCase RomCases[] = {
    {"combined file only", [](RomSetBuilder& b) { b.File(0, 0x6000, true); }, {}},
    {"combined file wins over singles",
     [](RomSetBuilder& b) {
         b.File(0, 0x6000, true);
         b.Singles(false);
     },
     {}},
    {"empty combined file", [](RomSetBuilder& b) { b.File(0, 0, true); }, {}},
    {"short combined file", [](RomSetBuilder& b) { b.File(0, 0x123, true); }, {}},
    {"long combined file", [](RomSetBuilder& b) { b.File(0, 0x6000 + 0x800, true); }, {}},
    {"singles only", [](RomSetBuilder& b) { b.Singles(true); }, {}},
    {"a folder in the combined file's place",
     [](RomSetBuilder& b) {
         b.Folder(0);
         b.Singles(true);
     },
     {}},
    {"a symlink loop in the combined file's place",
     [](RomSetBuilder& b) {
         b.Loop(0);
         b.Singles(true);
     },
     {}},
    // Reading these would block for ever or never end.
    {"a named pipe in the combined file's place",
     [](RomSetBuilder& b) {
         b.Fifo(0);
         b.Singles(true);
     },
     {}},
    {"a device in the combined file's place",
     [](RomSetBuilder& b) {
         b.Device(0);
         b.Singles(true);
     },
     {}},
    {"a dangling symlink in the combined file's place",
     [](RomSetBuilder& b) {
         b.Dangling(0);
         b.Singles(true);
     },
     {}},
    {"short and long single files",
     [](RomSetBuilder& b) {
         b.Singles(true);
         b.File(1, 0x1800, true);  // its tail must not reach entry 2's place
         b.File(2, 0x10, true);    // the rest of its place stays 0
     },
     {}},
    {"nothing at all", [](RomSetBuilder&) {}, {1, 2, 3, 4, 5, 6}},
    {"third single file missing",
     [](RomSetBuilder& b) {
         b.File(1, 0x1000, true);
         b.File(2, 0x1000, true);
         b.File(4, 0x1000, false);
         b.File(5, 0x1000, false);
         b.File(6, 0x1000, false);
     },
     {3}},
    {"a folder in a single file's place",
     [](RomSetBuilder& b) {
         b.File(1, 0x1000, true);
         b.Folder(2);
         b.File(3, 0x1000, false);
     },
     {2, 4, 5, 6}},
    {"a symlink loop in a single file's place",
     [](RomSetBuilder& b) {
         b.Loop(1);
         b.File(2, 0x1000, false);
     },
     {1, 3, 4, 5, 6}},
};

class RomFilesTest : public MachineTest {
  protected:
    void SeedHiScore() {
        for (const char* key : {"20104", "20105", "20106"})
            memoryStore.Save("Zepik", "PacmanHiScore", key, "42");
    }
    void ExpectHiScoreUntouched() {
        for (const char* key : {"20104", "20105", "20106"})
            EXPECT_EQ(memoryStore.Get("Zepik", "PacmanHiScore", key, "lost"), "42") << key;
    }
    // Runs one frame of Pacman; the RomPlane as the first frame saw it. The
    // menus are first set as the Play command sets them, so that a failed
    // start must give them back.
    std::vector<std::uint8_t> RunOneFrame() {
        windows.SetPlayItemsEnabled(false);
        windows.SetStopEmulationEnabled(true);
        std::vector<std::uint8_t> seen;
        Run("pacman", 1, [&](std::int64_t) { seen = RomPlane(machine); });
        return seen;
    }
    void ExpectLoaded(const RomSetBuilder& builder) {
        const auto seen = RunOneFrame();
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(machine.LastRunEnd(), emu::RunEnd::Stopped);
        EXPECT_EQ(machine.FramesCompleted(), 1);
        EXPECT_TRUE(seen == builder.ExpectedAfterDecode())
            << "first difference " << FirstDifference(seen, builder.ExpectedAfterDecode());
    }
    // One message naming every missing file, nothing loaded, the hi-score kept.
    void ExpectMissing(const RomSetBuilder& builder, const std::vector<int>& entries) {
        SeedHiScore();
        RunOneFrame();
        std::string detail;
        for (const int entry : entries)
            detail += (detail.empty() ? "" : "\n") + builder.PathOf(entry).string();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "Missing RomSet");
        EXPECT_EQ(messages.shown[0].title, "Pacman");
        EXPECT_EQ(messages.shown[0].detail, MissingDetail(detail));
        ExpectNothingLoaded();
    }
    void ExpectNothingLoaded() {
        EXPECT_EQ(machine.LastRunEnd(), emu::RunEnd::MissingRomSet);
        EXPECT_EQ(machine.FramesCompleted(), 0);
        EXPECT_FALSE(machine.EmulationRunning());
        EXPECT_FALSE(windows.Probe(0).Visible());
        EXPECT_TRUE(windows.PlayItemsEnabled());
        EXPECT_FALSE(windows.StopEmulationEnabled());
        EXPECT_TRUE(RomPlane(machine) == std::vector<std::uint8_t>(PlaneSize))
            << "first difference "
            << FirstDifference(RomPlane(machine), std::vector<std::uint8_t>(PlaneSize));
        ExpectHiScoreUntouched();
    }
};

TEST_F(RomFilesTest, EachLayoutLoadsWhatItHoldsOrReportsTheMissingFile) {
    for (const RomCase& romCase : RomCases) {
        SCOPED_TRACE(romCase.name);
        testing_support::TempDir folder;
        romFolder = folder.Path();
        messages.shown.clear();
        RomSetBuilder builder(folder.Path());
        romCase.lay(builder);
        if (romCase.missingEntries.empty())
            ExpectLoaded(builder);
        else
            ExpectMissing(builder, romCase.missingEntries);
    }
}

TEST_F(RomFilesTest, NonAsciiFolderNamesResolve) {
    romFolder = scratch.Path() / "Spiele Ünïcødé ゲーム" / "räume";
    RomSetBuilder builder(romFolder);
    builder.File(0, 0x6000, true);
    ExpectLoaded(builder);
}

// The same files in a zip or a 7z archive load the same bytes; a member that
// is damaged or too long makes the set missing, and nothing of it loads.
TEST_F(RomFilesTest, ArchivedSetsLoadByteForByteOrNotAtAll) {
    for (const auto format :
         {testing_support::ArchiveFormat::Zip, testing_support::ArchiveFormat::SevenZip}) {
        SCOPED_TRACE(format == testing_support::ArchiveFormat::Zip ? "zip" : "7z");
        testing_support::TempDir good;
        romFolder = good.Path();
        messages.shown.clear();
        RomSetBuilder builder(good.Path());
        builder.Singles(true);
        builder.File(2, 0x10, true);
        builder.Pack(format);
        ExpectLoaded(builder);

        testing_support::TempDir bad;
        romFolder = bad.Path();
        messages.shown.clear();
        RomSetBuilder damaged(bad.Path());
        damaged.Singles(false);
        damaged.File(3, 0x1001, false);  // one byte more than its entry
        const std::filesystem::path archive = damaged.Pack(format);
        SeedHiScore();
        RunOneFrame();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(
            messages.shown[0].detail,
            MissingDetail(archive.string() +
                          " member pacman.6h: holds more than the 4096 bytes of its ROM entry"));
        ExpectNothingLoaded();
    }
}

using UnreadableRomTest = RomFilesTest;

TEST_F(UnreadableRomTest, UnreadableCombinedFileFallsBackToTheSingles) {
    RomSetBuilder builder(scratch.Path());
    builder.File(0, 0x6000, false);
    builder.Singles(true);
    OpenToAll(scratch.Path());
    MakeInaccessible(builder.PathOf(0));
    RunWithoutRights([&] {
        const auto seen = RunOneFrame();
        if (!messages.shown.empty()) std::fprintf(stderr, "unexpected message\n");
        if (seen != builder.ExpectedAfterDecode())
            std::fprintf(stderr, "RomPlane differs %s\n",
                         FirstDifference(seen, builder.ExpectedAfterDecode()).c_str());
        return messages.shown.empty() && seen == builder.ExpectedAfterDecode();
    });
}

TEST_F(UnreadableRomTest, UnreadableSingleFileCountsAsMissing) {
    RomSetBuilder builder(scratch.Path());
    builder.Singles(false);
    OpenToAll(scratch.Path());
    MakeInaccessible(builder.PathOf(2));
    SeedHiScore();
    RunWithoutRights([&] {
        RunOneFrame();
        const std::string expected =
            builder.PathOf(2).string() + ": cannot be read: Permission denied";
        const bool reported =
            messages.shown.size() == 1 && messages.shown[0].detail == MissingDetail(expected);
        const bool untouched = memoryStore.Get("Zepik", "PacmanHiScore", "20104", "lost") == "42";
        if (!reported)
            std::fprintf(stderr, "the unreadable file was not reported as %s\n", expected.c_str());
        return reported && untouched && machine.LastRunEnd() == emu::RunEnd::MissingRomSet &&
               RomPlane(machine) == std::vector<std::uint8_t>(PlaneSize);
    });
}

}  // namespace
}  // namespace hardening
