// Hi-score restore and store through the in-memory settings store.
#include <gtest/gtest.h>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "tests/support/test_platform.h"

namespace {

using testing_support::Stored;

const drivers::GameDriver& Driver(const char* module) {
    return drivers::DriverAt(*drivers::FindDriver(module));
}

class HiScores : public ::testing::Test {
  protected:
    void SetRam(std::initializer_list<std::uint8_t> bytes) {
        std::uint16_t address = 0x4E88;
        for (const std::uint8_t byte : bytes) RamByte(address++) = byte;
    }
    std::uint8_t& RamByte(std::uint16_t address) { return machine.Board().RamByte(address); }
    void Save(const char* section, int address, const char* value) {
        platform.settings.Save("Zepik", section, std::to_string(address), value);
    }
    testing_support::TestPlatform platform;
    emu::Machine& machine = platform.machine;
};

TEST_F(HiScores, PacmanStoresAndTheOtherPacmanFamilyDriversRestoreTheSameBytes) {
    SetRam({0x50, 0x12, 0x03});
    machine.State().HiScoreLoaded = true;
    machine.StoreHiScores(Driver("pacman"));
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20104), "80");
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20105), "18");
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20106), "3");
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20107), "");

    for (const char* module : {"pacmanx", "pacmanm", "pacplusx", "puckmanx", "hangly", "hanglyx"}) {
        SetRam({0, 0, 0});
        machine.RestoreHiScores(Driver(module));
        EXPECT_EQ(RamByte(0x4E88), 0x50) << module;
        EXPECT_EQ(RamByte(0x4E89), 0x12) << module;
        EXPECT_EQ(RamByte(0x4E8A), 0x03) << module;
    }
}

TEST_F(HiScores, MsPacmanKeepsFourBytesInItsOwnSection) {
    for (int address = 20104; address <= 20107; ++address) Save("PacmanHiScore", address, "99");
    Save("MsPacmanHiScore", 20104, "4");
    Save("MsPacmanHiScore", 20105, "5");
    Save("MsPacmanHiScore", 20106, "6");
    Save("MsPacmanHiScore", 20107, "7");
    machine.RestoreHiScores(Driver("mspacman"));
    EXPECT_EQ(RamByte(0x4E88), 4);
    EXPECT_EQ(RamByte(0x4E8B), 7);

    SetRam({10, 11, 12, 13});
    machine.State().HiScoreLoaded = true;
    machine.StoreHiScores(Driver("mspacman"));
    EXPECT_EQ(Stored(platform.settings, "MsPacmanHiScore", 20104), "10");
    EXPECT_EQ(Stored(platform.settings, "MsPacmanHiScore", 20107), "13");
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20104), "99");
}

TEST_F(HiScores, NothingIsStoredBeforeTheRestoreHasHappened) {
    Save("PacmanHiScore", 20104, "80");
    SetRam({1, 2, 3});
    machine.State().HiScoreLoaded = false;
    machine.StoreHiScores(Driver("pacman"));
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20104), "80");
    EXPECT_EQ(Stored(platform.settings, "PacmanHiScore", 20105), "");
}

TEST_F(HiScores, OnlyPlainNumbersFrom0To255AreRestored) {
    struct Case {
        const char* text;
        int expected;  // the RAM byte afterwards; it holds 0x77 before
    };
    const Case cases[] = {{"0", 0},      {"255", 255},
                          {"7", 7},      {"007", 7},
                          {"abc", 0x77}, {"-1", 0x77},
                          {"256", 0x77}, {" 7", 0x77},
                          {"7 ", 0x77},  {"+7", 0x77},
                          {"", 0x77},    {"9999", 0x77},
                          {"1e2", 0x77}, {"99999999999999999999", 0x77}};
    for (const Case& c : cases) {
        Save("PacmanHiScore", 20104, c.text);
        RamByte(0x4E88) = 0x77;
        machine.RestoreHiScores(Driver("pacman"));
        EXPECT_EQ(RamByte(0x4E88), c.expected) << "stored '" << c.text << "'";
    }
}

TEST_F(HiScores, MissingKeysLeaveTheGamesBytes) {
    SetRam({0x11, 0x22, 0x33});
    machine.RestoreHiScores(Driver("pacman"));
    EXPECT_EQ(RamByte(0x4E88), 0x11);
    EXPECT_EQ(RamByte(0x4E8A), 0x33);
}

// A store whose Flush reports the failure it is given, counting the flushes.
class FailingStore final : public platform::SettingsStore {
  public:
    std::optional<platform::StoreFailure> failure;
    int flushes = 0;

    std::string Get(const std::string&, const std::string&, const std::string&,
                    const std::string& fallback) override {
        return fallback;
    }
    void Save(const std::string&, const std::string&, const std::string&,
              const std::string&) override {}
    std::optional<platform::StoreFailure> Flush() override {
        ++flushes;
        return failure;
    }
};

// Each store tries again; the user hears of a failure once, of a different
// one or of the same one after a success again, and never of a success.
TEST_F(HiScores, AFailedStoreIsToldOnceAndTheNextStoreTriesAgain) {
    FailingStore store;
    machine.InstallPlatform({&platform.windows, &store, &platform.files, &platform.counter,
                             &platform.messages, &platform.help});
    machine.State().HiScoreLoaded = true;
    const platform::StoreFailure full{"/home/user/.config/Zepik/Zepik.ini",
                                      "No space left on device"};
    const platform::StoreFailure denied{"/home/user/.config/Zepik/Zepik.ini", "Permission denied"};
    const struct {
        std::optional<platform::StoreFailure> failure;
        bool told;
    } stores[] = {{full, true},          {full, false},  {denied, true},       {denied, false},
                  {std::nullopt, false}, {denied, true}, {std::nullopt, false}};
    int flushes = 0;
    for (const auto& step : stores) {
        SCOPED_TRACE(step.failure ? step.failure->reason : "success");
        store.failure = step.failure;
        const std::size_t shownBefore = platform.messages.shown.size();
        machine.StoreHiScores(Driver("pacman"));
        EXPECT_EQ(store.flushes, ++flushes);
        EXPECT_EQ(machine.HiScoreStoreFailed(), step.failure.has_value());
        ASSERT_EQ(platform.messages.shown.size(), shownBefore + (step.told ? 1 : 0));
        if (!step.told) continue;
        const testing_support::ShownMessage& message = platform.messages.shown.back();
        EXPECT_EQ(message.title, "Zepik");
        EXPECT_EQ(message.text, "The hi-score could not be stored.");
        EXPECT_EQ(message.detail, step.failure->file + ": " + step.failure->reason);
        EXPECT_EQ(message.icon, platform::MessageIcon::Error);
    }
}

}  // namespace

namespace {

// One hi-score per game: each stores into its own section; a game whose own
// section holds nothing restores from the section the Pacman family shared,
// Ms. Pacman and any game without a shared section from nothing else.
TEST_F(HiScores, EachGameKeepsItsOwnHiScoreAndRestoresTheSharedOneOnlyWhileItHasNone) {
    enum class Kept { OnlyShared, OwnAndShared, None };
    struct Row {
        const char* module;
        const char* own;
        bool restoresShared;
    };
    const Row rows[] = {
        {"pacman", "PacmanHiScore", true},     {"pacmanx", "PacmanXHiScore", true},
        {"pacmanm", "PacmanMHiScore", true},   {"pacplusx", "PacPlusXHiScore", true},
        {"puckmanx", "PuckmanXHiScore", true}, {"hangly", "HanglyHiScore", true},
        {"hanglyx", "HanglyXHiScore", true},   {"mspacman", "MsPacmanHiScore", false},
    };
    for (const Row& row : rows) {
        for (const Kept kept : {Kept::OnlyShared, Kept::OwnAndShared, Kept::None}) {
            SCOPED_TRACE(std::string(row.module) + " case " +
                         std::to_string(static_cast<int>(kept)));
            testing_support::TestPlatform fresh;
            const auto save = [&](const char* section, std::initializer_list<const char*> values) {
                int address = 20104;
                for (const char* value : values)
                    fresh.settings.Save("Zepik", section, std::to_string(address++), value);
            };
            const bool pacman = std::string(row.own) == "PacmanHiScore";
            if (kept != Kept::None) save("PacmanHiScore", {"80", "18", "3"});
            if (kept == Kept::OwnAndShared && !pacman) save(row.own, {"1", "2", "3"});
            pacmanhw::Board& board = fresh.machine.Board();
            for (std::uint16_t a = 0x4E88; a < 0x4E8C; ++a) board.RamByte(a) = 0x77;
            fresh.machine.RestoreHiScores(Driver(row.module));

            const bool fromOwn = kept == Kept::OwnAndShared && !pacman;
            const bool fromShared =
                !fromOwn && kept != Kept::None && (pacman || row.restoresShared);
            const std::uint8_t expected = fromOwn ? 1 : fromShared ? 80 : 0x77;
            EXPECT_EQ(board.RamByte(0x4E88), expected);

            board.RamByte(0x4E88) = 0x42;
            fresh.machine.State().HiScoreLoaded = true;
            fresh.machine.StoreHiScores(Driver(row.module));
            EXPECT_EQ(Stored(fresh.settings, row.own, 20104), "66") << "stored in its own section";
            if (!pacman) {
                EXPECT_EQ(Stored(fresh.settings, "PacmanHiScore", 20104),
                          kept == Kept::None ? "" : "80")
                    << "the shared section is left alone";
            }
        }
    }
}

}  // namespace
