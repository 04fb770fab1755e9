// A settings-store writer killed at random moments: a helper process stores
// ever higher hi-scores through the run end's own store path in a loop, and
// is killed with SIGKILL after a random delay, again and again. After every
// kill the file must parse, keep its other sections, and hold either the old
// hi-score or one the writer stored, whole: never a mix of two, never lower.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <random>

#include "control/hiscore_store.h"
#include "control/machine.h"
#include "drivers/catalogue.h"
#include "tests/control/machine_fixture.h"

namespace hardening {
namespace {

constexpr int Kills = 200;
constexpr int HighestScore = 99;  // each byte holds the same two BCD digits
constexpr int MaxDelayMicroseconds = 4000;

std::uint8_t Bcd(int value) {
    return static_cast<std::uint8_t>(value / 10 * 16 + value % 10);
}

std::string StoreFile(int score) {
    std::string text = "[General]\nkeep=1\n[PacmanHiScore]\n";
    for (int address = 0x4E88; address <= 0x4E8A; ++address)
        text += std::to_string(address) + '=' + std::to_string(Bcd(score)) + '\n';
    return text;
}

// The helper: stores old + 1, old + 2, ... up to HighestScore, then that one
// again, until it is killed. Says it is ready once the store file is open.
[[noreturn]] void WriteHiScoresUntilKilled(const StoreKind& kind, const std::filesystem::path& file,
                                           int old, int ready) {
    const std::unique_ptr<platform::SettingsStore> fileStore = kind.open(file);
    testing_support::RecordingMessageBox messages;
    emu::Machine machine(
        emu::Platform{nullptr, fileStore.get(), nullptr, nullptr, &messages, nullptr});
    machine.State().HiScoreLoaded = true;
    const drivers::GameDriver& pacman = drivers::DriverAt(*drivers::FindDriver("pacman"));
    (void)!::write(ready, "r", 1);
    for (int score = old + 1;; score = std::min(score + 1, HighestScore)) {
        for (std::uint16_t address = 0x4E88; address <= 0x4E8A; ++address)
            machine.Board().RamByte(address) = Bcd(score);
        machine.StoreHiScores(pacman);
    }
}

// The hi-score the file holds if it is whole (all three bytes one BCD score).
std::optional<int> WholeScore(const headless::IniSections& sections) {
    const auto found = sections.find("PacmanHiScore");
    if (found == sections.end() || found->second.size() != 3) return std::nullopt;
    std::optional<int> score;
    for (const auto& [key, text] : found->second) {
        const auto byte = emu::StoredByte(text);
        if (!byte || (score && Bcd(*score) != *byte)) return std::nullopt;
        score = *byte / 16 * 10 + *byte % 16;
    }
    return score;
}

class StoreKillTest : public testing::TestWithParam<StoreKind> {};

TEST_P(StoreKillTest, AKilledWriterLeavesTheOldOrANewHiScoreWhole) {
    testing_support::TempDir scratch;
    const auto file = scratch.Path() / "Zepik.ini";
    std::mt19937 random(20261224);
    int unchanged = 0, replaced = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        const int old = kill % 50;
        WriteText(file, StoreFile(old));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t helper = ::fork();
        ASSERT_GE(helper, 0);
        if (helper == 0) {
            ::close(ready[0]);
            WriteHiScoresUntilKilled(GetParam(), file, old, ready[1]);
        }
        ::close(ready[1]);
        char signal = 0;
        ASSERT_EQ(::read(ready[0], &signal, 1), 1) << "the helper did not start";
        ::close(ready[0]);
        ::usleep(std::uniform_int_distribution<unsigned>(0, MaxDelayMicroseconds)(random));
        ASSERT_EQ(::kill(helper, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(helper, &status, 0), helper);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended before it was killed";

        const auto bytes = ReadBytes(file);
        const auto sections =
            headless::ParseIni({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        ASSERT_TRUE(sections.has_value()) << "kill " << kill << ": the file does not parse";
        ASSERT_EQ(sections->count("General"), 1u) << "kill " << kill << ": a section was lost";
        const auto score = WholeScore(*sections);
        ASSERT_TRUE(score.has_value()) << "kill " << kill << ": the hi-score is not whole:\n"
                                       << std::string(bytes.begin(), bytes.end());
        ASSERT_GE(*score, old) << "kill " << kill << ": the hi-score was lowered";
        ++(*score == old ? unchanged : replaced);
    }
    std::printf("%d kills: %d left the old hi-score, %d a new one\n", Kills, unchanged, replaced);
    EXPECT_GT(replaced, 0) << "no kill came after a store: the delays are too short";
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreKillTest, testing::ValuesIn(StoreKinds),
                         [](const auto& kind) { return std::string(kind.param.name); });

}  // namespace
}  // namespace hardening
