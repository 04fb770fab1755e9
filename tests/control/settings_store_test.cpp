// The settings store as users' disks leave it: garbage, numbers out of range,
// negative, huge, signed or spaced, a junk line, a section missing, keys
// twice, a file that cannot be read, a folder that is missing or cannot be
// written. The test game keeps its own start-up hi-score (17, 34, 51) unless
// a stored byte is restored over it; after every run the file must be left as
// it was, or keep every line it does not own where it was and every other
// section, and hold the hi-score it had or the run's final bytes, whole and
// never lower than before.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "control/machine.h"
#include "tests/control/machine_fixture.h"

namespace hardening {
namespace {

using namespace std::string_view_literals;

constexpr std::int64_t FramesPastRestore = 530;  // Pacman restores after frame 528
constexpr std::array<std::uint16_t, 3> HiScore = {0x4E88, 0x4E89, 0x4E8A};
constexpr std::array<int, 3> GameOwn = {0x11, 0x22, 0x33};
constexpr const char* Section = "PacmanHiScore";

using Bytes = std::array<int, 3>;

struct StoreCase {
    const char* name;
    std::string_view file;                            // the settings file as found
    Bytes restored;                                   // the hi-score bytes right after the restore
    std::optional<Bytes> alternative = std::nullopt;  // as right as restored
};

const StoreCase StoreCases[] = {
    {"valid", "[PacmanHiScore]\n20104=80\n20105=37\n20106=2\n", {80, 37, 2}},
    {"zero is a value", "[PacmanHiScore]\n20104=0\n20105=0\n20106=0\n", {0, 0, 0}},
    {"CRLF lines and comments",
     "; scores\r\n[PacmanHiScore]\r\n20104=1\r\n20105=2\r\n20106=3\r\n",
     {1, 2, 3}},
    {"garbage", "\x01\x02 not an INI file \xff\n[[[\n", GameOwn},
    {"binary zeros", "\0\0\0\0"sv, GameOwn},
    {"out of range", "[PacmanHiScore]\n20104=256\n20105=300\n20106=1000\n", GameOwn},
    {"negative", "[PacmanHiScore]\n20104=-1\n20105=-0\n20106=-255\n", GameOwn},
    {"huge",
     "[PacmanHiScore]\n20104=99999999999999999999999\n20105=4294967297\n"
     "20106=18446744073709551617\n",
     GameOwn},
    {"signs", "[PacmanHiScore]\n20104=+7\n20105=+0\n20106=7e0\n", GameOwn},
    {"inner spaces", "[PacmanHiScore]\n20104=7 7\n20105=1 0\n20106=0x10\n", GameOwn},
    {"spaces around the value are the file's", "[PacmanHiScore]\n20104 =  9  \n", {9, 0x22, 0x33}},
    {"missing marks and empty values", "[PacmanHiScore]\n20104=9999\n20105=\n20106=009999\n",
     GameOwn},
    {"one good byte among bad ones",
     "[PacmanHiScore]\n20104=80\n20105=abc\n20106=2\n",
     {80, 0x22, 2}},
    {"section missing", "[General]\ntheme=dark\n[MsPacmanHiScore]\n20104=5\n", GameOwn},
    {"keys without a section", "20104=5\n20105=6\n20106=7\n", GameOwn},
    {"a key twice",
     "[PacmanHiScore]\n20104=5\n20104=9\n20105=1\n20106=2\n",
     {9, 1, 2},
     Bytes{5, 1, 2}},
    // A user's hi-score of 995000 (bytes 0x00, 0x50, 0x99) above the game's own 332211.
    {"a junk line after a stored hi-score",
     "[PacmanHiScore]\n20104=0\n20105=80\n20106=153\nthis line is junk\n",
     {0, 80, 153},
     GameOwn},
    {"a section twice",
     "[PacmanHiScore]\n20104=5\n[General]\nx=1\n[PacmanHiScore]\n20105=6\n",
     {5, 6, 0x33}},
};

// The hi-score a user reads in a settings text: the last plain decimal byte
// of each key in its section, lines of any other kind passed over.
std::optional<Bytes> StoredHiScore(std::string_view text) {
    std::array<std::optional<int>, 3> bytes;
    std::string_view section;
    while (!text.empty()) {
        std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const auto equals = line.find('=');
        if (section != Section || equals == std::string_view::npos) continue;
        const std::string key(line.substr(0, equals)), value(line.substr(equals + 1));
        const bool plain = !value.empty() && value.size() <= 3 &&
                           value.find_first_not_of("0123456789") == std::string::npos &&
                           (value == "0" || value.front() != '0') && std::stoi(value) <= 255;
        for (std::size_t i = 0; i < HiScore.size(); ++i)
            if (plain && key == std::to_string(HiScore[i])) bytes[i] = std::stoi(value);
    }
    if (!bytes[0] || !bytes[1] || !bytes[2]) return std::nullopt;
    return Bytes{*bytes[0], *bytes[1], *bytes[2]};
}

// The score the three BCD bytes show, least significant byte first.
int Score(const Bytes& bytes) {
    int score = 0;
    for (int i = 2; i >= 0; --i) score = score * 100 + bytes[i] / 16 * 10 + bytes[i] % 16;
    return score;
}

class SettingsStoreTest : public MachineTest {
  protected:
    // Runs the test game past its restore with the store over file.
    std::optional<Bytes> RunWithStoreFile(const std::filesystem::path& file,
                                          const StoreKind& kind = StoreKinds[0]) {
        const std::unique_ptr<platform::SettingsStore> fileStore = kind.open(file);
        store = fileStore.get();
        std::optional<Bytes> restored;
        Run("pacman", FramesPastRestore, [&](std::int64_t frame) {
            if (frame != 528) return;
            restored = Bytes{};
            for (std::size_t i = 0; i < HiScore.size(); ++i)
                (*restored)[i] = machine.RamPlane()[HiScore[i]];
        });
        store = &memoryStore;
        return restored;
    }
    Bytes FinalHiScore() const {
        Bytes bytes{};
        for (std::size_t i = 0; i < HiScore.size(); ++i) bytes[i] = machine.RamPlane()[HiScore[i]];
        return bytes;
    }
    // Left as it was, or else: every line that is not the hi-score's is kept
    // in its order (comments and lines that are not INI included), every
    // section it had (but the hi-score's) reads as before, and it holds the
    // hi-score it had or the run's final one, whole, and not lower than the
    // one a user would read in it before.
    // The lines of before that are not keys of the hi-score's section come
    // again in after, in the same order.
    static void ExpectLinesKept(std::string_view before, std::string_view after) {
        const auto lines = [](std::string_view text) {
            std::vector<std::string_view> found;
            for (std::size_t start = 0; start < text.size();) {
                const std::size_t end = std::min(text.find('\n', start), text.size());
                found.push_back(text.substr(start, end - start));
                start = end + 1;
            }
            return found;
        };
        const auto later = lines(after);
        auto at = later.begin();
        for (const std::string_view line : lines(before)) {
            if (line.starts_with("2010")) continue;  // a hi-score key, which the store may change
            at = std::find(at, later.end(), line);
            ASSERT_NE(at, later.end())
                << "line lost or moved: " << testing::PrintToString(std::string(line));
            ++at;
        }
    }

    static void ExpectWholeAfterRun(const std::filesystem::path& file, std::string_view before,
                                    const Bytes& final) {
        const auto bytes = ReadBytes(file);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (text == before) return;
        ExpectLinesKept(before, text);
        const headless::IniSections after = headless::SalvageIni(text);
        for (const auto& [section, entries] : headless::SalvageIni(before)) {
            if (section == Section) continue;
            const auto kept = after.find(section);
            ASSERT_NE(kept, after.end()) << "section " << section << " was lost";
            EXPECT_EQ(kept->second, entries) << section;
        }
        const auto stored = StoredHiScore(text), old = StoredHiScore(before);
        ASSERT_TRUE(stored.has_value()) << "no whole hi-score stored:\n" << text;
        EXPECT_TRUE(*stored == final || stored == old)
            << "the stored hi-score is neither the old one nor the run's, whole";
        if (old) {
            EXPECT_GE(Score(*stored), Score(*old)) << "the stored hi-score was lowered";
        }
    }
};

// The file cases run against both stores a hi-score file is kept by.
class StoreFileTest : public SettingsStoreTest, public testing::WithParamInterface<StoreKind> {
  protected:
    std::optional<Bytes> RunWithStoreFile(const std::filesystem::path& file) {
        return SettingsStoreTest::RunWithStoreFile(file, GetParam());
    }
};

TEST_P(StoreFileTest, BadStoredValuesAreIgnoredAndTheStoreStaysWhole) {
    for (const StoreCase& storeCase : StoreCases) {
        SCOPED_TRACE(storeCase.name);
        const std::string_view text = storeCase.file;
        const auto file = scratch.Path() / "Zepik.ini";
        WriteText(file, text);
        WriteBytes(romFolder / "pacman.rom", ProgramImage("hiscore_keeper"));
        const auto restored = RunWithStoreFile(file);
        ASSERT_TRUE(restored.has_value()) << "the run did not reach its restore";
        if (*restored != storeCase.alternative) {
            EXPECT_EQ(*restored, storeCase.restored);
        }
        EXPECT_EQ(machine.LastRunEnd(), emu::RunEnd::Stopped);
        ExpectWholeAfterRun(file, text, FinalHiScore());
    }
}

// Texts a store can hand back that an INI file could not hold as they are.
TEST_F(SettingsStoreTest, OnlyPlainDecimalBytesAreRestored) {
    struct Text {
        const char* text;
        int restored;
    };
    const Text texts[] = {
        {"0", 0},          {"255", 255},   {"7", 7},      {" 7", 0x11},   {"7 ", 0x11},
        {"\t7", 0x11},     {"7\n", 0x11},  {"+7", 0x11},  {"-0", 0x11},   {"", 0x11},
        {"1e2", 0x11},     {"0x10", 0x11}, {"256", 0x11}, {"9999", 0x11}, {"4294967303", 0x11},
        {"\xd9\xa3", 0x11}};  // an Arabic-Indic digit three
    WriteBytes(romFolder / "pacman.rom", ProgramImage("hiscore_keeper"));
    for (const Text& text : texts) {
        SCOPED_TRACE(testing::PrintToString(std::string(text.text)));
        MapStore exact;
        exact.entries["20104"] = text.text;
        store = &exact;
        int restored = -1;
        Run("pacman", FramesPastRestore, [&](std::int64_t frame) {
            if (frame == 528) restored = machine.RamPlane()[0x4E88];
        });
        store = &memoryStore;
        EXPECT_EQ(restored, text.restored);
    }
}

// A settings file whose folder is missing, is a file, or is the file's own
// name: the run starts and ends as usual, nothing is written anywhere, and the
// user is told of each file and why it failed.
TEST_P(StoreFileTest, UnusableSettingsPathsStillRun) {
    WriteText(scratch.Path() / "plain file", "keep me");
    std::filesystem::create_directories(scratch.Path() / "folder" / "Zepik.ini");
    const struct {
        std::filesystem::path path;
        std::string reason;
    } paths[] = {{scratch.Path() / "no such folder" / "Zepik.ini", std::strerror(ENOENT)},
                 {scratch.Path() / "plain file" / "Zepik.ini", std::strerror(ENOTDIR)},
                 {scratch.Path() / "folder" / "Zepik.ini", std::strerror(EISDIR)}};
    WriteBytes(romFolder / "pacman.rom", ProgramImage("hiscore_keeper"));
    for (const auto& [path, reason] : paths) {
        SCOPED_TRACE(path.string());
        const std::size_t toldBefore = messages.shown.size();
        const auto restored = RunWithStoreFile(path);
        ASSERT_TRUE(restored.has_value());
        EXPECT_EQ(*restored, GameOwn);
        EXPECT_EQ(machine.LastRunEnd(), emu::RunEnd::Stopped);
        EXPECT_TRUE(machine.HiScoreStoreFailed());
        ASSERT_EQ(messages.shown.size(), toldBefore + 1);
        EXPECT_EQ(messages.shown.back().detail, path.string() + ": " + reason);
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "no such folder"));
    EXPECT_EQ(ReadBytes(scratch.Path() / "plain file").size(), 7u);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path() / "folder" / "Zepik.ini"));
}

// A folder the user may read but not write: the stored hi-score is restored,
// the store at run end fails and says so once, the file keeps the old
// hi-score, and the next run's store tries again and fails alike, quietly.
TEST_P(StoreFileTest, UnwritableFolderKeepsTheOldHiScore) {
    const auto folder = scratch.Path() / "config";
    const auto file = folder / "Zepik.ini";
    const std::string text = "[PacmanHiScore]\n20104=80\n20105=37\n20106=2\n";
    WriteText(file, text);
    WriteBytes(romFolder / "pacman.rom", ProgramImage("hiscore_keeper"));
    OpenToAll(scratch.Path());
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    RunWithoutRights([&] {
        const auto restored = RunWithStoreFile(file);
        const bool toldOnce = messages.shown.size() == 1 &&
                              messages.shown[0].detail == file.string() + ": Permission denied";
        const bool failedAgain = RunWithStoreFile(file).has_value() && machine.HiScoreStoreFailed();
        const auto after = ReadBytes(file);
        return restored == Bytes{80, 37, 2} && toldOnce && failedAgain &&
               messages.shown.size() == 1 && std::string(after.begin(), after.end()) == text;
    });
}

// A settings file the user's run may not read, in a folder it may write: a
// hi-score the run cannot see must not be replaced by a lower one.
TEST_P(StoreFileTest, UnreadableFileKeepsItsHiScore) {
    const auto file = scratch.Path() / "config" / "Zepik.ini";
    const std::string text = "[PacmanHiScore]\n20104=0\n20105=80\n20106=153\n";
    WriteText(file, text);
    WriteBytes(romFolder / "pacman.rom", ProgramImage("hiscore_keeper"));
    OpenToAll(scratch.Path());
    MakeInaccessible(file);
    RunWithoutRights([&] {
        const auto restored = RunWithStoreFile(file);
        return restored == GameOwn && machine.LastRunEnd() == emu::RunEnd::Stopped &&
               machine.HiScoreStoreFailed() && messages.shown.size() == 1 &&
               messages.shown[0].detail ==
                   file.string() + ": it could not be read, so it is left alone";
    });
    ExpectWholeAfterRun(file, text, GameOwn);  // the run restored nothing
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreFileTest, testing::ValuesIn(StoreKinds),
                         [](const auto& kind) { return std::string(kind.param.name); });

}  // namespace
}  // namespace hardening
