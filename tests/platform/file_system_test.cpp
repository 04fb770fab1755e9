// ROM paths in the places of a search path: folders and zip and 7z archives,
// names in any letter case, and every way an archive can be bad.
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/support/test_archives.h"
#include "tests/support/test_platform.h"

namespace {

using platform::FileSystem;
using platform::RomFile;
using testing_support::ArchiveFormat;
using testing_support::ArchiveMember;
using testing_support::WriteArchive;
using State = platform::RomFile::State;
namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    return bytes;
}

TEST(FileSystem, ResolvesBackslashPathsAgainstTheFirstPlace) {
    EXPECT_EQ(FileSystem().Resolve("pacman\\pacman.6e"),
              (fs::current_path() / "pacman/pacman.6e").string());
    EXPECT_EQ(FileSystem("/roms").Resolve("pacman\\pacman.6e"), "/roms/pacman/pacman.6e");
    EXPECT_EQ(FileSystem("/roms/").Resolve("pacman.rom"), "/roms/pacman.rom");
    EXPECT_EQ(FileSystem(std::vector<std::string>{"/a", "/b"}).Resolve("x\\y"), "/a/x/y");
    EXPECT_EQ(FileSystem("/roms").Resolve("/abs/file"), "/abs/file");
}

TEST(RomSearchPath, RomDirAloneElseCurrentFolderDataHomeAndInstalledShare) {
    const std::string here = fs::current_path().string();
    struct Case {
        const char* name;
        std::string romDirectory;
        const char* xdgDataHome;
        const char* home;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"--rom-dir alone", "/my/roms/", "/x", "/home/u", {"/my/roms"}},
        {"relative --rom-dir", "sets", nullptr, nullptr, {here + "/sets"}},
        {"XDG_DATA_HOME",
         "",
         "/data",
         "/home/u",
         {here, "/data/velbor/roms", "/opt/velbor/share/velbor/roms"}},
        {"relative XDG_DATA_HOME is ignored",
         "",
         "data",
         "/home/u",
         {here, "/home/u/.local/share/velbor/roms", "/opt/velbor/share/velbor/roms"}},
        {"no HOME", "", nullptr, nullptr, {here, "/opt/velbor/share/velbor/roms"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::RomSearchPath(c.romDirectory, c.xdgDataHome, c.home, "/opt/velbor/bin"),
                  c.expected)
            << c.name;
    }
    // A place that is also a later one is searched once.
    EXPECT_EQ(
        platform::RomSearchPath("", (here + "/../x").c_str(), nullptr, here + "/bin"),
        (std::vector<std::string>{here, fs::path(here).parent_path().string() + "/x/velbor/roms",
                                  here + "/share/velbor/roms"}));
}

class Place : public ::testing::Test {
  protected:
    Place() : files(folder.Path().string()) {}
    RomFile Read(std::string_view path, std::size_t length = 0x1000,
                 std::string_view ownFolder = "pacman") const {
        return files.Read(0, path, ownFolder, length);
    }
    std::string In(const std::string& relative) const {
        return (folder.Path() / relative).string();
    }
    void Zip(const std::string& name, const std::vector<ArchiveMember>& members,
             const testing_support::ArchiveOptions& options = {}) const {
        WriteArchive(In(name), ArchiveFormat::Zip, members, options);
    }
    testing_support::TempDir folder;
    FileSystem files;
};

TEST_F(Place, OnlyRegularFilesCountFollowingSymlinks) {
    folder.Write("pacman/pacman.6e", {1});
    fs::create_directory(In("adir"));
    fs::create_symlink(In("pacman/pacman.6e"), In("link"));
    fs::create_symlink(In("nowhere"), In("dangling"));
    fs::create_symlink(In("loop2"), In("loop1"));
    fs::create_symlink(In("loop1"), In("loop2"));
    EXPECT_EQ(Read("pacman\\pacman.6e").state, State::Found);
    EXPECT_EQ(Read("link").state, State::Found);
    for (const char* absent : {"adir", "dangling", "loop1", "pacman\\missing", "nofolder\\x"}) {
        const RomFile file = Read(absent);
        EXPECT_EQ(file.state, State::Missing) << absent;
        std::string path = absent;
        std::replace(path.begin(), path.end(), '\\', '/');
        EXPECT_EQ(file.location, In(path)) << absent;
    }
}

TEST_F(Place, ReadsUpToTheLengthAndGivesTheWholeSize) {
    folder.Write("f", {1, 2, 3, 4, 5});
    const RomFile three = Read("f", 3);
    EXPECT_EQ(three.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(three.size, 5u);
    EXPECT_EQ(three.location, In("f"));
    const RomFile all = Read("f", 8);
    EXPECT_EQ(all.bytes.size(), 5u);
    EXPECT_EQ(all.size, 5u);
}

TEST_F(Place, UnreadableFileIsThereButUnusable) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, which reads files whatever their mode";
    folder.Write("pacman/pacman.6e", {1});
    fs::permissions(In("pacman/pacman.6e"), fs::perms::none);
    const RomFile file = Read("pacman\\pacman.6e");
    EXPECT_EQ(file.state, State::Unusable);
    EXPECT_EQ(file.location, In("pacman/pacman.6e"));
    EXPECT_NE(file.problem.find("Permission denied"), std::string::npos) << file.problem;
}

// Folder and file names in any letter case; the exact spelling wins, and two
// other spellings cannot be told apart.
TEST_F(Place, NamesMatchInAnyLetterCaseExactSpellingFirst) {
    constexpr int None = -1, Clash = -2;
    struct Case {
        const char* name;
        std::vector<std::string> files;  // each holds its own index + 1
        std::string wanted;
        int found;  // index of the file read, None or Clash
    };
    const Case cases[] = {
        {"upper-case file", {"pacman/PACMAN.6E"}, "pacman\\pacman.6e", 0},
        {"mixed-case folder", {"Pacman/pacman.6e"}, "pacman\\pacman.6e", 0},
        {"both upper case", {"PACMAN/PACMAN.6E"}, "pacman\\pacman.6e", 0},
        {"bare name", {"PACMAN.ROM"}, "pacman.rom", 0},
        {"exact file wins", {"pacman/PACMAN.6E", "pacman/pacman.6e"}, "pacman\\pacman.6e", 1},
        {"exact folder wins", {"PACMAN/pacman.6e", "pacman/pacman.6e"}, "pacman\\pacman.6e", 1},
        {"exact folder wins even without the file",
         {"PACMAN/pacman.6e", "pacman/other"},
         "pacman\\pacman.6e",
         None},
        {"other names do not match",
         {"pacman/pacman.6e2", "pacmanx/pacman.6e"},
         "pacman\\pacman.6f",
         None},
        {"two other spellings of the file",
         {"pacman/PACMAN.6E", "pacman/Pacman.6e"},
         "pacman\\pacman.6e",
         Clash},
        {"two other spellings of the folder",
         {"PACMAN/pacman.6e", "Pacman/pacman.6e"},
         "pacman\\pacman.6e",
         Clash},
        {"two other spellings of the archive",
         {"PACMAN.ZIP", "Pacman.zip"},
         "pacman\\pacman.6e",
         Clash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir place;
        for (std::size_t i = 0; i < c.files.size(); ++i)
            place.Write(c.files[i], {static_cast<std::uint8_t>(i + 1)});
        const RomFile file = FileSystem(place.Path().string()).Read(0, c.wanted, "pacman", 16);
        if (c.found == None) {
            EXPECT_EQ(file.state, State::Missing);
        }
        if (c.found == Clash) {
            EXPECT_EQ(file.state, State::Unusable);
            EXPECT_EQ(file.location, (place.Path() / "pacman/pacman.6e").string());
            EXPECT_NE(file.problem.find("is there 2 times in other letter cases"),
                      std::string::npos)
                << file.problem;
        }
        if (c.found < 0) continue;
        ASSERT_EQ(file.state, State::Found);
        EXPECT_EQ(file.bytes, std::vector<std::uint8_t>{static_cast<std::uint8_t>(c.found + 1)});
        EXPECT_EQ(file.location, (place.Path() / c.files[c.found]).string());
    }
}

// The same file names in a zip or 7z archive named after the folder, at the
// top level or in one folder inside it; the folder wins where both exist.
TEST_F(Place, ArchivesStandInForFolders) {
    const auto six = Bytes(0x1000, 6), rom = Bytes(0x6000, 9);
    struct Case {
        const char* name;
        ArchiveFormat format;
        std::string archive;
        std::string member;
    };
    const Case cases[] = {
        {"zip, top level", ArchiveFormat::Zip, "pacman.zip", "pacman.6e"},
        {"zip, one folder down", ArchiveFormat::Zip, "pacman.zip", "pacman/pacman.6e"},
        {"zip, other folder name", ArchiveFormat::Zip, "pacman.zip", "Pac-Man (1980)/pacman.6e"},
        {"7z, top level", ArchiveFormat::SevenZip, "pacman.7z", "pacman.6e"},
        {"7z, one folder down", ArchiveFormat::SevenZip, "pacman.7z", "pacman/pacman.6e"},
        {"upper-case archive and member", ArchiveFormat::Zip, "PACMAN.ZIP", "PACMAN.6E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir place;
        const std::string archive = (place.Path() / c.archive).string();
        WriteArchive(archive, c.format,
                     {{"readme.txt", {'h', 'i'}}, {c.member, six}, {"pacman.rom", rom}});
        const FileSystem places(place.Path().string());
        const RomFile file = places.Read(0, "pacman\\pacman.6e", "pacman", 0x1000);
        ASSERT_EQ(file.state, State::Found) << file.problem;
        EXPECT_EQ(file.bytes, six);
        EXPECT_EQ(file.size, 0x1000u);
        EXPECT_EQ(file.location, archive + " member " + c.member);
        EXPECT_EQ(file.container, archive);
        // The combined image of a driver whose combined file has no folder.
        const RomFile combined = places.Read(0, "pacman.rom", "pacman", 0x6000);
        ASSERT_EQ(combined.state, State::Found) << combined.problem;
        EXPECT_EQ(combined.bytes, rom);
        EXPECT_EQ(places.Read(0, "pacman\\pacman.6f", "pacman", 0x1000).location,
                  archive + " member pacman.6f");
    }
}

TEST_F(Place, FolderWinsOverArchiveAndZipOver7z) {
    Zip("pacman.zip", {{"pacman.6e", {2}}});
    WriteArchive(In("pacman.7z"), ArchiveFormat::SevenZip, {{"pacman.6e", {3}}});
    EXPECT_EQ(Read("pacman\\pacman.6e").bytes, std::vector<std::uint8_t>{2});
    folder.Write("pacman/other", {1});
    EXPECT_EQ(Read("pacman\\pacman.6e").state, State::Missing);
    EXPECT_EQ(Read("pacman\\pacman.6e").location, In("pacman/pacman.6e"));
    folder.Write("pacman.rom", {4});
    Zip("pacman2.zip", {{"pacman.rom", {5}}});
    EXPECT_EQ(Read("pacman.rom").bytes, std::vector<std::uint8_t>{4});
}

TEST_F(Place, ArchivesMadeByTheZipAnd7zToolsRead) {
    for (const char* tool : {"zip", "7z"})
        if (!testing_support::ToolInstalled(tool)) GTEST_SKIP() << tool << " is not installed";
    folder.Write("src/pacman/pacman.6e", Bytes(0x1000, 1));
    folder.Write("src/pacman/PACMAN.6F", Bytes(0x1000, 2));
    const std::string src = In("src");
    ASSERT_TRUE(testing_support::RunTool("cd '" + src + "' && zip -r -q '" + In("pacman.zip") +
                                         "' pacman"));
    ASSERT_TRUE(testing_support::RunTool("cd '" + src + "/pacman' && 7z a -bd '" +
                                         In("a/pacman.7z") + "' ."));
    for (const FileSystem& places : {FileSystem(folder.Path().string()), FileSystem(In("a"))}) {
        EXPECT_EQ(places.Read(0, "pacman\\pacman.6e", "", 0x1000).bytes, Bytes(0x1000, 1));
        EXPECT_EQ(places.Read(0, "pacman\\pacman.6f", "", 0x1000).bytes, Bytes(0x1000, 2));
    }
}

// Bytes of the archive at path changed by the damage.
using Damage = std::function<void(std::vector<std::uint8_t>&)>;

void DamageFile(const fs::path& path, const Damage& damage) {
    auto bytes = testing_support::ReadBytes(path);
    damage(bytes);
    testing_support::WriteBytes(path, bytes);
}

// The 32-bit little-endian field at offset from each record with the signature.
void SetField(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& signature,
              std::size_t offset, std::uint32_t value) {
    for (std::size_t at = testing_support::Find(bytes, signature); at != std::string::npos;
         at = testing_support::Find(bytes, signature, at + 1))
        for (int i = 0; i < 4; ++i)
            bytes[at + offset + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(value >> (8 * i));
}

const std::vector<std::uint8_t> CentralHeader = {'P', 'K', 1, 2};

// Each bad archive: pacman.6e is Unusable, named with the archive and the
// member, with a problem that says what is wrong; nothing of it is kept.
TEST_F(Place, BadArchivesMakeTheMemberUnusableWithAMessage) {
    const auto six = Bytes(0x1000, 6);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* problem;  // a part of the message
        bool sevenZip = false;
    };
    const auto zipOf = [](std::vector<ArchiveMember> members,
                          testing_support::ArchiveOptions options = {}) {
        return
            [=](const fs::path& path) { WriteArchive(path, ArchiveFormat::Zip, members, options); };
    };
    const Case cases[] = {
        {"not an archive",
         [](const fs::path& p) {
             testing_support::WriteBytes(p, std::vector<std::uint8_t>{'n', 'o', 't'});
         },
         "is not a readable zip or 7z archive"},
        {"zip cut in half",
         [&](const fs::path& p) {
             WriteArchive(p, ArchiveFormat::Zip, {{"pacman.6e", six}});
             DamageFile(p, [](auto& b) { b.resize(b.size() / 2); });
         },
         "is not a readable zip or 7z archive"},
        {"7z cut in half",
         [&](const fs::path& p) {
             WriteArchive(p, ArchiveFormat::SevenZip, {{"pacman.6e", six}});
             DamageFile(p, [](auto& b) { b.resize(b.size() / 2); });
         },
         "is not a readable zip or 7z archive", true},
        {"zip member with a changed byte: wrong checksum",
         [&](const fs::path& p) {
             WriteArchive(p, ArchiveFormat::Zip, {{"pacman.6e", six}},
                          {.stored = true, .passphrase = {}});
             DamageFile(p, [&](auto& b) {
                 b[testing_support::Find(b, {six.begin(), six.begin() + 16}) + 100] ^= 1;
             });
         },
         "CRC"},
        {"7z member with a changed byte",
         [&](const fs::path& p) {
             WriteArchive(p, ArchiveFormat::SevenZip, {{"pacman.6e", six}});
             DamageFile(p, [](auto& b) { b[40] ^= 0x55; });
         },
         "cannot be read", true},
        {"zip member shorter than its stored size",
         [&](const fs::path& p) {
             WriteArchive(p, ArchiveFormat::Zip, {{"pacman.6e", six}});
             DamageFile(p, [](auto& b) { SetField(b, CentralHeader, 24, 0x0F00); });
         },
         "Inconsistent uncompressed size"},
        {"encrypted zip member", zipOf({{"pacman.6e", six}}, {.passphrase = "secret"}),
         "encrypted"},
        {"member far larger than its entry",
         zipOf({{"pacman.6e", std::vector<std::uint8_t>(64 << 20, 0)}}),
         "more than the 4096 bytes"},
        {"member larger than its entry, its stored size lying",
         [](const fs::path& p) {
             WriteArchive(p, ArchiveFormat::Zip,
                          {{"pacman.6e", std::vector<std::uint8_t>(1 << 20, 0)}});
             DamageFile(p, [](auto& b) { SetField(b, CentralHeader, 24, 0x1000); });
         },
         "more than the 4096 bytes"},
        {"duplicate name", zipOf({{"pacman.6e", six}, {"pacman.6e", six}}), "2 times"},
        {"one name in two folders", zipOf({{"a/pacman.6e", six}, {"b/pacman.6e", six}}),
         "a/pacman.6e, b/pacman.6e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir place;
        const fs::path archive = place.Path() / (c.sevenZip ? "pacman.7z" : "pacman.zip");
        c.make(archive);
        const RomFile file =
            FileSystem(place.Path().string()).Read(0, "pacman\\pacman.6e", "", 0x1000);
        EXPECT_EQ(file.state, State::Unusable);
        EXPECT_EQ(file.location.rfind(archive.string() + " member ", 0), 0u) << file.location;
        EXPECT_NE(file.location.find("pacman.6e"), std::string::npos) << file.location;
        EXPECT_NE(file.problem.find(c.problem), std::string::npos) << file.problem;
        EXPECT_TRUE(file.bytes.empty());
    }
}

TEST_F(Place, EncryptedMembersFromTheToolsAreUnusable) {
    for (const char* tool : {"zip", "7z"})
        if (!testing_support::ToolInstalled(tool)) GTEST_SKIP() << tool << " is not installed";
    folder.Write("src/pacman.6e", Bytes(0x1000, 1));
    const std::string src = In("src");
    fs::create_directory(In("z"));
    ASSERT_TRUE(testing_support::RunTool("cd '" + src + "' && zip -q -P secret '" +
                                         In("z/pacman.zip") + "' pacman.6e"));
    ASSERT_TRUE(testing_support::RunTool("cd '" + src + "' && 7z a -bd -psecret '" +
                                         In("s/pacman.7z") + "' pacman.6e"));
    ASSERT_TRUE(testing_support::RunTool("cd '" + src + "' && 7z a -bd -psecret -mhe=on '" +
                                         In("h/pacman.7z") + "' pacman.6e"));
    for (const char* place : {"z", "s", "h"}) {
        const RomFile file = FileSystem(In(place)).Read(0, "pacman\\pacman.6e", "", 0x1000);
        EXPECT_EQ(file.state, State::Unusable) << place;
        EXPECT_NE(file.location.find("pacman."), std::string::npos) << file.location;
        EXPECT_NE(file.problem.find("encrypted"), std::string::npos) << file.problem;
    }
}

TEST_F(Place, UnsafeAndDeepNamesInArchivesAreIgnored) {
    Zip("pacman.zip", {{"../pacman.6e", {1}},
                       {"/pacman.6e", {2}},
                       {"a/b/pacman.6e", {3}},
                       {"a/../pacman.6e", {4}},
                       {"./PACMAN.6E", {5}},
                       {"C:/pacman.6f", {6}}});
    EXPECT_EQ(Read("pacman\\pacman.6e").bytes, std::vector<std::uint8_t>{5});
    EXPECT_EQ(Read("pacman\\pacman.6f").state, State::Missing);
    EXPECT_FALSE(fs::exists(folder.Path().parent_path() / "pacman.6e"));
}

TEST_F(Place, ExactSpellingWinsInArchives) {
    Zip("pacman.zip",
        {{"PACMAN.6E", {1}}, {"pacman.6e", {2}}, {"Pacman.6F", {3}}, {"PACMAN.6F", {4}}});
    EXPECT_EQ(Read("pacman\\pacman.6e").bytes, std::vector<std::uint8_t>{2});
    EXPECT_EQ(Read("pacman\\pacman.6f").state, State::Unusable);  // two spellings, neither exact
}

TEST_F(Place, ShortMemberLoadsWhatItHolds) {
    Zip("pacman.zip", {{"pacman.6e", {1, 2, 3}}, {"empty", {}}});
    const RomFile file = Read("pacman\\pacman.6e");
    EXPECT_EQ(file.state, State::Found);
    EXPECT_EQ(file.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(file.size, 3u);
    EXPECT_EQ(Read("pacman\\empty").state, State::Found);
}

// Archives no ROM set is like, refused before much is read or kept: too
// many members, or members behind more data than a set could hold. Just
// within the limits, the member still loads.
TEST_F(Place, ArchivesTooLargeToBeARomSetAreRefused) {
    const auto six = Bytes(0x1000, 6);
    const auto tiny = [&](std::size_t count) {
        std::vector<ArchiveMember> members{{"pacman.6e", six}};
        for (std::size_t i = 1; i < count; ++i) members.push_back({"m" + std::to_string(i), {1}});
        return members;
    };
    const auto behind = [&](std::size_t zeros) {
        return std::vector<ArchiveMember>{{"zeros", std::vector<std::uint8_t>(zeros, 0)},
                                          {"pacman.6e", six}};
    };
    constexpr std::size_t Limit = platform::ArchiveUnpackLimit;
    struct Case {
        const char* name;
        ArchiveFormat format;
        std::vector<ArchiveMember> members;
        bool refused;
    };
    const Case cases[] = {
        {"5000 members", ArchiveFormat::Zip, tiny(5000), true},
        {"4097 members", ArchiveFormat::Zip, tiny(4097), true},
        {"4096 members", ArchiveFormat::Zip, tiny(4096), false},
        {"zip: behind 64 MiB and a byte of zeros", ArchiveFormat::Zip, behind(Limit + 1), true},
        {"7z: behind 65 MiB of zeros", ArchiveFormat::SevenZip, behind(Limit + (1 << 20)), true},
        {"zip: 64 MiB in all", ArchiveFormat::Zip, behind(Limit - 0x1000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir place;
        const fs::path archive =
            place.Path() / (c.format == ArchiveFormat::Zip ? "pacman.zip" : "pacman.7z");
        WriteArchive(archive, c.format, c.members);
        const FileSystem places(place.Path().string());
        const RomFile file = places.Read(0, "pacman\\pacman.6e", "", 0x1000);
        EXPECT_EQ(places.ArchivesOpened(), 1u);
        if (!c.refused) {
            ASSERT_EQ(file.state, State::Found) << file.problem;
            EXPECT_EQ(file.bytes, six);
            continue;
        }
        EXPECT_EQ(file.state, State::Unusable);
        EXPECT_EQ(file.location, archive.string() + " member pacman.6e");
        EXPECT_NE(file.problem.find("too large to be a ROM set"), std::string::npos)
            << file.problem;
        EXPECT_TRUE(file.bytes.empty());
    }
}

// A set's files come from one reading of its archive, loose and bare names
// alike, and copies of the file system share it; a changed archive is read
// again. A member that cannot be read costs only itself.
TEST_F(Place, AnArchiveIsReadOncePerSetUntilItChanges) {
    for (const ArchiveFormat format : {ArchiveFormat::Zip, ArchiveFormat::SevenZip}) {
        SCOPED_TRACE(format == ArchiveFormat::Zip ? "zip" : "7z");
        testing_support::TempDir place;
        const fs::path archive =
            place.Path() / (format == ArchiveFormat::Zip ? "pacman.zip" : "pacman.7z");
        std::vector<ArchiveMember> members;
        for (std::uint8_t i = 0; i < 8; ++i)
            members.push_back({"pacman/pacman." + std::to_string(i), Bytes(0x1000, i)});
        members.push_back({"pacman.rom", Bytes(0x6000, 9)});
        WriteArchive(archive, format, members);
        const FileSystem places(place.Path().string());
        for (std::uint8_t i = 0; i < 8; ++i)
            EXPECT_EQ(places.Read(0, "pacman\\pacman." + std::to_string(i), "", 0x1000).bytes,
                      Bytes(0x1000, i));
        EXPECT_EQ(places.Read(0, "pacman\\missing", "", 0x1000).state, State::Missing);
        EXPECT_EQ(places.Read(0, "pacman.rom", "pacman", 0x6000).bytes, Bytes(0x6000, 9));
        const FileSystem copy = places;
        EXPECT_EQ(copy.Read(0, "pacman\\pacman.3", "", 0x1000).bytes, Bytes(0x1000, 3));
        EXPECT_EQ(places.ArchivesOpened(), 1u);

        members[3].bytes = Bytes(0x1000, 33);
        WriteArchive(archive, format, members);
        EXPECT_EQ(places.Read(0, "pacman\\pacman.3", "", 0x1000).bytes, Bytes(0x1000, 33));
        EXPECT_EQ(places.ArchivesOpened(), 2u);
    }
    // A changed byte in the middle member of a stored zip breaks its checksum alone.
    const auto five = Bytes(0x1000, 5), seven = Bytes(0x1000, 7);
    const std::vector<std::uint8_t> six(0x1000, 0xA6);  // a run the others do not hold
    Zip("pacman.zip", {{"pacman.5e", five}, {"pacman.6e", six}, {"pacman.7e", seven}},
        {.stored = true, .passphrase = {}});
    DamageFile(In("pacman.zip"), [&](auto& b) {
        b[testing_support::Find(b, {six.begin(), six.begin() + 16}) + 100] ^= 1;
    });
    const RomFile first = Read("pacman\\pacman.5e");
    EXPECT_EQ(first.bytes, five) << first.problem;
    const RomFile broken = Read("pacman\\pacman.6e");
    EXPECT_EQ(broken.state, State::Unusable);
    EXPECT_NE(broken.problem.find("CRC"), std::string::npos) << broken.problem;
    EXPECT_EQ(Read("pacman\\pacman.7e").bytes, seven);
}

// Names from disk and from archives reach messages with their control
// characters escaped, so that printing them cannot drive the terminal.
TEST_F(Place, ControlCharactersInNamesAreEscapedInMessages) {
    const std::string red = "\x1b[31mred", title = "\x1b]0;owned\x07";
    Zip("pacman.zip", {{red + "/pacman.6e", {1}}, {title + "/pacman.6e", {2}}, {red + "/x", {3}}});
    const RomFile twice = Read("pacman\\pacman.6e");
    EXPECT_EQ(twice.state, State::Unusable);
    EXPECT_EQ(twice.problem,
              "the name is there 2 times (\\x1b[31mred/pacman.6e, \\x1b]0;owned\\x07/pacman.6e)");
    EXPECT_EQ(twice.location, In("pacman.zip") + " member \\x1b[31mred/pacman.6e");
    EXPECT_EQ(Read("pacman\\x").location, In("pacman.zip") + " member \\x1b[31mred/x");

    const std::string place = In("roms" + red);
    testing_support::WriteBytes(place + "/pacman/pacman.6e", std::vector<std::uint8_t>{1});
    const RomFile loose = FileSystem(place).Read(0, "pacman\\pacman.6e", "", 16);
    EXPECT_EQ(loose.state, State::Found);
    EXPECT_EQ(loose.location, In("roms\\x1b[31mred/pacman/pacman.6e"));
    EXPECT_EQ(loose.container, In("roms\\x1b[31mred/pacman"));
    for (const RomFile& file : {twice, loose})
        for (const std::string& text : {file.location, file.container, file.problem})
            EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
}

TEST(FileSystem, ProgramDirectoryHoldsThisTest) {
    const std::string directory = FileSystem::ProgramDirectory();
    EXPECT_TRUE(fs::is_directory(directory));
    EXPECT_NE(directory.back(), '/');
    EXPECT_TRUE(fs::exists(fs::path(directory) / "velbor_platform_tests") ||
                fs::exists(fs::path(directory) / "velbor_program_tests"));
}

}  // namespace
