// The INI settings store: its text layout, the round trip through a file, and
// what happens to files it cannot use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/headless/ini_settings_store.h"
#include "tests/support/test_platform.h"

namespace {

using headless::IniSettingsStore;

using testing_support::ReadText;
using testing_support::WriteText;

TEST(IniText, ParsesSectionsKeysCommentsAndLeadingGeneralKeys) {
    const auto sections = headless::ParseIni(
        "top=1\r\n; comment\n\n[PacmanHiScore]\n20104=80\n 20105 = 18 \n"
        "[MsPacmanHiScore]\n20104=4\n");
    ASSERT_TRUE(sections);
    EXPECT_EQ(sections->at("General").at("top"), "1");
    EXPECT_EQ(sections->at("PacmanHiScore").at("20104"), "80");
    EXPECT_EQ(sections->at("PacmanHiScore").at("20105"), "18");
    EXPECT_EQ(sections->at("MsPacmanHiScore").at("20104"), "4");
}

TEST(IniText, RejectsLinesThatAreNotIni) {
    for (const char* text :
         {"just words\n", "[unclosed\n20104=1\n", "[]\n", "=5\n", "[A]\n\x01\x02\x03\n"}) {
        EXPECT_FALSE(headless::ParseIni(text)) << text;
    }
    EXPECT_FALSE(headless::ParseIni(std::string_view("[A]\nk=v\0w\n", 11)));
}

TEST(IniText, SalvageKeepsWhatADamagedTextStillHolds) {
    const auto sections = headless::SalvageIni(
        "junk before\n[PacmanHiScore]\n20104=0\nthis line is junk\n20105=80\n\x01\x02\n"
        "[unclosed\nlost=1\n[MsPacmanHiScore]\n=5\n20104=4\n");
    const headless::IniSections expected{{"MsPacmanHiScore", {{"20104", "4"}}},
                                         {"PacmanHiScore", {{"20104", "0"}, {"20105", "80"}}}};
    EXPECT_EQ(sections, expected);
}

TEST(IniText, FormatReadsBackTheSame) {
    const headless::IniSections sections{{"MsPacmanHiScore", {{"20104", "4"}}},
                                         {"PacmanHiScore", {{"20104", "80"}, {"20105", "0"}}}};
    const std::string text = headless::FormatIni(sections);
    EXPECT_EQ(text, "[MsPacmanHiScore]\n20104=4\n\n[PacmanHiScore]\n20104=80\n20105=0\n");
    EXPECT_EQ(headless::ParseIni(text), sections);
}

// The store edits the file it finds: each case is the text on disk, the keys
// saved, and the text written back.
TEST(IniText, EditKeepsWhatItDoesNotOwnAndChangesOnlyTheSavedKeys) {
    struct Case {
        const char* name;
        std::string text;
        headless::IniSections changes;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing to change", "; c\n\njunk\n[A]\nk = v \n", {}, "; c\n\njunk\n[A]\nk = v \n"},
        {"a value replaced where it stands",
         "; scores\n[A]\n# mine\nk = 1\nj=2\n\n[B]\nk=3\n",
         {{"A", {{"k", "9"}}}},
         "; scores\n[A]\n# mine\nk=9\nj=2\n\n[B]\nk=3\n"},
        {"the last of a key twice, the one read",
         "[A]\nk=1\nk=2\n",
         {{"A", {{"k", "3"}}}},
         "[A]\nk=1\nk=3\n"},
        {"a new key after the last entry of its section",
         "[A]\nk=1\n\n; before B\n[B]\nx=1\n",
         {{"A", {{"n", "2"}, {"m", "3"}}}},
         "[A]\nk=1\nm=3\nn=2\n\n; before B\n[B]\nx=1\n"},
        {"a section twice: the new key goes into the last",
         "[A]\nk=1\n[B]\nx=1\n[A]\nj=1\n[C]\n",
         {{"A", {{"n", "2"}}}},
         "[A]\nk=1\n[B]\nx=1\n[A]\nj=1\nn=2\n[C]\n"},
        {"an empty section", "[A]\n; none yet\n", {{"A", {{"k", "1"}}}}, "[A]\nk=1\n; none yet\n"},
        {"keys before every section are General",
         "top=1\n[A]\nk=1\n",
         {{"General", {{"top", "2"}, {"new", "3"}}}},
         "top=2\nnew=3\n[A]\nk=1\n"},
        {"new sections at the end, after lines that are not INI",
         "[A]\nk=1\nthis line is junk",
         {{"C", {{"c", "1"}}}, {"B", {{"b", "1"}}}},
         "[A]\nk=1\nthis line is junk\n\n[B]\nb=1\n\n[C]\nc=1\n"},
        {"the keys after a bad section line are not the section's",
         "[A]\n[bad\nk=1\n",
         {{"A", {{"k", "2"}}}},
         "[A]\nk=2\n[bad\nk=1\n"},
        {"a last line without its newline", "[A]\nk=1", {{"A", {{"j", "2"}}}}, "[A]\nk=1\nj=2\n"},
        {"CRLF lines stay CRLF",
         "; c\r\n[A]\r\nk=1\r\n",
         {{"A", {{"k", "2"}, {"j", "3"}}}, {"B", {{"b", "4"}}}},
         "; c\r\n[A]\r\nk=2\r\nj=3\r\n\r\n[B]\r\nb=4\r\n"},
        {"an empty text is laid out as a new file",
         "",
         {{"B", {{"b", "1"}}}, {"A", {{"a", "1"}}}},
         "[A]\na=1\n\n[B]\nb=1\n"},
        {"control characters in a line are kept",
         std::string("\x7f"
                     "ELF\n\x01\x02\n[A]\nk=1\n"),
         {{"A", {{"k", "2"}}}},
         std::string("\x7f"
                     "ELF\n\x01\x02\n[A]\nk=2\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string edited = headless::EditIni(c.text, c.changes);
        EXPECT_EQ(edited, c.expected);
        // What is read back is what was there with the changes made.
        headless::IniSections expected = headless::SalvageIni(c.text);
        for (const auto& [section, entries] : c.changes)
            for (const auto& [key, value] : entries) expected[section][key] = value;
        EXPECT_EQ(headless::SalvageIni(edited), expected);
    }
}

class IniFile : public ::testing::Test {
  protected:
    std::filesystem::path File() const { return folder.Path() / "velbor.ini"; }
    testing_support::TempDir folder;
};

TEST_F(IniFile, RoundTripThroughTheFile) {
    {
        IniSettingsStore store(File().string());
        EXPECT_EQ(store.Get("Zepik", "PacmanHiScore", "20104", "9999"), "9999");
        store.Save("Zepik", "PacmanHiScore", "20104", "80");
        store.Save("Zepik", "PacmanHiScore", "20104", "81");
        store.Save("Zepik", "MsPacmanHiScore", "20107", "7");
    }
    IniSettingsStore again(File().string());
    EXPECT_EQ(again.Get("Zepik", "PacmanHiScore", "20104", "9999"), "81");
    EXPECT_EQ(again.Get("Zepik", "MsPacmanHiScore", "20107", "9999"), "7");
    EXPECT_EQ(again.Get("Zepik", "MsPacmanHiScore", "20104", "9999"), "9999");
    EXPECT_EQ(ReadText(File()), "[MsPacmanHiScore]\n20107=7\n\n[PacmanHiScore]\n20104=81\n");
}

// Garbage is not the store's to throw away: the new section goes after it.
TEST_F(IniFile, GarbageReadsAsEmptyAndIsKeptBeforeTheNewSettings) {
    const std::string garbage =
        "\x7f"
        "ELF binary junk\n\x01\x02";
    WriteText(File(), garbage);
    IniSettingsStore store(File().string());
    EXPECT_EQ(store.Get("Zepik", "PacmanHiScore", "20104", "9999"), "9999");
    EXPECT_EQ(ReadText(File()), garbage);  // reading changes nothing
    store.Save("Zepik", "PacmanHiScore", "20104", "80");
    store.Flush();
    EXPECT_EQ(ReadText(File()), garbage + "\n\n[PacmanHiScore]\n20104=80\n");
}

TEST_F(IniFile, SaveReplacesTheFileAtomicallyAndLeavesNoTemporaryFile) {
    WriteText(File(), "[PacmanHiScore]\n20104=1\n");
    IniSettingsStore store(File().string());
    std::ifstream heldOpen(File());  // a reader holding the old file keeps reading the old text
    store.Save("Zepik", "PacmanHiScore", "20105", "2");
    EXPECT_EQ(ReadText(File()), "[PacmanHiScore]\n20104=1\n");  // held back until Flush
    store.Flush();
    std::string oldText((std::istreambuf_iterator<char>(heldOpen)),
                        std::istreambuf_iterator<char>());
    EXPECT_EQ(oldText, "[PacmanHiScore]\n20104=1\n");
    EXPECT_EQ(ReadText(File()), "[PacmanHiScore]\n20104=1\n20105=2\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(IniFile, FailedSaveKeepsTheOldFile) {
    WriteText(File(), "[PacmanHiScore]\n20104=1\n");
    IniSettingsStore store(File().string());
    std::filesystem::remove(File());
    std::filesystem::create_directory(File());  // rename cannot replace a directory
    store.Save("Zepik", "PacmanHiScore", "20104", "2");
    const auto failure = store.Flush();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->file, File().string());
    EXPECT_EQ(failure->reason, std::strerror(EISDIR));
    EXPECT_TRUE(std::filesystem::is_directory(File()));
    EXPECT_EQ(store.Get("Zepik", "PacmanHiScore", "20104", ""), "2");  // kept in memory
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 1) << "the temporary file was left behind";
}

int EntriesIn(const std::filesystem::path& folder) {
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++entries;
    return entries;
}

std::filesystem::perms ModeOf(const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions();
}

// The file keeps the mode it had; a new one gets what the umask allows.
TEST_F(IniFile, ReplacingKeepsTheModeOfTheFile) {
    using std::filesystem::perms;
    for (const perms mode : {perms(0644), perms(0640), perms(0600), perms(0604), perms(0664)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        WriteText(File(), "[PacmanHiScore]\n20104=1\n");
        std::filesystem::permissions(File(), mode);
        IniSettingsStore store(File().string());
        store.Save("Zepik", "PacmanHiScore", "20104", "2");
        EXPECT_FALSE(store.Flush().has_value());
        EXPECT_EQ(ReadText(File()), "[PacmanHiScore]\n20104=2\n");
        EXPECT_EQ(ModeOf(File()), mode);
    }
    std::filesystem::remove(File());
    const mode_t oldMask = ::umask(027);
    {
        IniSettingsStore store(File().string());
        store.Save("Zepik", "PacmanHiScore", "20104", "3");
        EXPECT_FALSE(store.Flush().has_value());
    }
    ::umask(oldMask);
    EXPECT_EQ(ModeOf(File()), perms(0640));
}

// A link, relative or absolute, one or two deep, into another folder or to a
// file not there yet: the links stay as they are and the text lands in the
// file at their end, with its mode, and nothing is left beside either.
TEST_F(IniFile, ReplacingWritesThroughSymbolicLinksToTheirTarget) {
    namespace fs = std::filesystem;
    struct LinkCase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link -> what it points to
        std::string target;                                      // relative to the folder
        bool targetExists;
    };
    const LinkCase cases[] = {
        {"relative", {{"velbor.ini", "real.ini"}}, "real.ini", true},
        {"into another folder", {{"velbor.ini", "store/real.ini"}}, "store/real.ini", true},
        {"two deep",
         {{"velbor.ini", "middle.ini"}, {"middle.ini", "store/real.ini"}},
         "store/real.ini",
         true},
        {"absolute", {{"velbor.ini", "ABSOLUTE"}}, "store/real.ini", true},
        {"dangling", {{"velbor.ini", "store/new.ini"}}, "store/new.ini", false},
    };
    for (const LinkCase& linkCase : cases) {
        SCOPED_TRACE(linkCase.name);
        testing_support::TempDir place;
        const fs::path root = place.Path();
        fs::create_directories(root / "store");
        const fs::path target = root / linkCase.target;
        if (linkCase.targetExists) {
            WriteText(target, "[PacmanHiScore]\n20104=1\n");
            fs::permissions(target, fs::perms(0604));
        }
        for (const auto& [link, to] : linkCase.links)
            fs::create_symlink(to == "ABSOLUTE" ? target : fs::path(to), root / link);
        {
            IniSettingsStore store((root / "velbor.ini").string());
            store.Save("Zepik", "PacmanHiScore", "20104", "2");
            EXPECT_FALSE(store.Flush().has_value());
        }
        for (const auto& [link, to] : linkCase.links) {
            ASSERT_TRUE(fs::is_symlink(root / link)) << link << " is no longer a link";
            EXPECT_EQ(fs::read_symlink(root / link), to == "ABSOLUTE" ? target : fs::path(to));
        }
        EXPECT_EQ(ReadText(target), "[PacmanHiScore]\n20104=2\n");
        if (linkCase.targetExists) {
            EXPECT_EQ(ModeOf(target), fs::perms(0604));
        }
        for (const fs::path& where : {root, root / "store"})
            for (const auto& entry : fs::directory_iterator(where))
                EXPECT_NE(entry.path().filename().string().front(), '.') << "left " << entry;
    }
}

// System calls that fail on demand: the first Write writes a few bytes and
// the next one fails, or Sync or Rename fails outright.
class FailingCalls final : public headless::FileCalls {
  public:
    enum class Step { None, Write, Sync, Rename } failing = Step::None;
    int error = 0;

    ssize_t Write(int descriptor, const char* bytes, std::size_t size) override {
        if (failing != Step::Write) return FileCalls::Write(descriptor, bytes, size);
        if (!partWritten_) {
            partWritten_ = true;
            return FileCalls::Write(descriptor, bytes, std::min<std::size_t>(size, 5));
        }
        errno = error;
        return -1;
    }
    int Sync(int descriptor) override {
        if (failing != Step::Sync) return FileCalls::Sync(descriptor);
        errno = error;
        return -1;
    }
    int Rename(const char* from, const char* to) override {
        if (failing != Step::Rename) return FileCalls::Rename(from, to);
        errno = error;
        return -1;
    }

  private:
    bool partWritten_ = false;
};

// Whichever step fails, the old file stays byte for byte with its mode, no
// temporary file is left, the failure names the file and the reason, and the
// next Flush writes the saves held back.
TEST_F(IniFile, AFailedWriteKeepsTheOldFileAndTheNextFlushTriesAgain) {
    const struct {
        FailingCalls::Step step;
        int error;
    } faults[] = {{FailingCalls::Step::Write, ENOSPC},
                  {FailingCalls::Step::Sync, EIO},
                  {FailingCalls::Step::Rename, EACCES}};
    const std::string old = "; the user's own comment\n[PacmanHiScore]\n20104=1\n";
    for (const auto& fault : faults) {
        SCOPED_TRACE(std::strerror(fault.error));
        WriteText(File(), old);
        std::filesystem::permissions(File(), std::filesystem::perms(0640));
        FailingCalls calls;
        calls.failing = fault.step;
        calls.error = fault.error;
        IniSettingsStore store(File().string(), calls);
        store.Save("Zepik", "PacmanHiScore", "20104", "2");
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto failure = store.Flush();
            ASSERT_TRUE(failure.has_value()) << "attempt " << attempt;
            EXPECT_EQ(failure->file, File().string());
            EXPECT_EQ(failure->reason, std::strerror(fault.error));
            EXPECT_EQ(ReadText(File()), old);
            EXPECT_EQ(ModeOf(File()), std::filesystem::perms(0640));
            EXPECT_EQ(EntriesIn(folder.Path()), 1) << "a temporary file was left behind";
        }
        calls.failing = FailingCalls::Step::None;
        EXPECT_FALSE(store.Flush().has_value());
        EXPECT_EQ(ReadText(File()), "; the user's own comment\n[PacmanHiScore]\n20104=2\n");
        EXPECT_FALSE(store.Flush().has_value());  // nothing left to write
    }
}

TEST(IniMemory, KeepsValuesWithoutAFileAndRefusesWhatAFileCouldNotHold) {
    IniSettingsStore store;
    store.Save("Zepik", "PacmanHiScore", "20104", "80");
    store.Save("Zepik", "PacmanHiScore", "bad=key", "1");
    store.Save("Zepik", "PacmanHiScore", "20105", "two\nlines");
    EXPECT_EQ(store.Get("Zepik", "PacmanHiScore", "20104", "9999"), "80");
    EXPECT_EQ(store.Sections().at("PacmanHiScore").size(), 1u);
}

}  // namespace
