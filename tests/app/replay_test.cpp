// The headless program's recordings and states: a --record replayed with
// --play gives the same RAM dump, screenshot and WAV file; a state saved at
// frame N and loaded for M frames ends where one run of N + M frames ends;
// a state or recording that cannot be taken ends the program with status 1
// and one line naming the file and the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/test_platform.h"

namespace {

using Outcome = testing_support::ProgramOutcome;
using testing_support::ReadBytes;
using testing_support::TempDir;

// The board-test program's copies of the input ports as read in the last frame.
constexpr std::size_t In0Copy = 0x4C02, In1Copy = 0x4C04;

// Coins, a start, the joystick both ways and the second start, over 1,500 frames.
constexpr const char* Keys =
    "100 down 51\n104 up 51\n200 down 49\n203 up 49\n300 down 37\n420 up 37\n"
    "450 down 38\n520 down 39\n600 up 38\n700 up 39\n800 down 50\n801 up 50\n"
    "900 down 40\n1100 up 40\n1200 down 51\n1230 up 51\n";

class Replay : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::WriteText(In("keys.txt"), Keys);
        const auto image = ReadBytes(std::string(BOARDTEST_DIR) + "/pacman.rom");
        ASSERT_EQ(image.size(), 0x6000u);
        folder.Write("roms/pacman.rom", image);
        folder.Write("roms/pacmanx/pacman.rom", image);  // the same program as another game
        auto changed = image;
        changed.back() ^= 1;  // in the sprite graphics
        folder.Write("changed/pacman.rom", changed);
        // The sound PROM where each set's game looks for it, so no run notes its absence.
        const auto prom = ReadBytes(std::string(BOARDTEST_DIR) + "/pacman/82s126.1m");
        ASSERT_FALSE(prom.empty());
        for (const char* place : {"roms/pacman/", "roms/pacmanx/", "changed/pacman/"})
            folder.Write(std::string(place) + "82s126.1m", prom);
    }

    static Outcome Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "--headless");
        return testing_support::RunProgram(VELBOR_PROGRAM, arguments);
    }
    // A run of the board-test program's set, its outputs named after prefix.
    Outcome RunPacman(const std::string& frames, const std::string& prefix,
                      std::vector<std::string> more) {
        std::vector<std::string> arguments{
            "--game", "pacman",     "--rom-dir",         BOARDTEST_DIR,  "--frames",
            frames,   "--dump-ram", In(prefix + ".ram"), "--screenshot", In(prefix + ".png")};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Run(arguments);
    }
    std::string In(const std::string& name) const { return (folder.Path() / name).string(); }
    std::vector<std::uint8_t> Bytes(const std::string& name) const { return ReadBytes(In(name)); }

    TempDir folder;
};

TEST_F(Replay, ARecordingPlaysBackToTheSameRamPictureAndSound) {
    folder.Write("recorded.ini", {});
    testing_support::WriteText(In("played.ini"), "[PacmanHiScore]\n20104=144\n20105=120\n");
    const Outcome recorded =
        RunPacman("1500", "recorded",
                  {"--input", In("keys.txt"), "--wav", In("recorded.wav"), "--settings",
                   In("recorded.ini"), "--record", In("run.rec")});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    // Played with another hi-score stored: the recording carries the restored bytes.
    const Outcome played = RunPacman(
        "1500", "played",
        {"--play", In("run.rec"), "--wav", In("played.wav"), "--settings", In("played.ini")});
    ASSERT_EQ(played.status, 0) << played.err;
    for (const char* output : {".ram", ".png", ".wav"}) {
        const auto bytes = Bytes(std::string("recorded") + output);
        ASSERT_FALSE(bytes.empty()) << output;
        EXPECT_TRUE(bytes == Bytes(std::string("played") + output)) << output;
    }
    // What was compared: the keys reached the board and the program sounded.
    const Outcome plain = RunPacman("1500", "plain", {"--wav", In("plain.wav")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_FALSE(Bytes("plain.ram") == Bytes("recorded.ram"));
    EXPECT_FALSE(Bytes("plain.wav") == Bytes("recorded.wav"));
}

TEST_F(Replay, AStateSavedAtFrameNAndRunForMFramesEndsAsOneRunOfNPlusM) {
    // Up is held across the save (450-600): the state carries the keys held.
    const Outcome whole = RunPacman("1500", "whole", {"--input", In("keys.txt")});
    ASSERT_EQ(whole.status, 0) << whole.err;
    testing_support::WriteText(In("first.txt"),
                               "100 down 51\n104 up 51\n200 down 49\n203 up 49\n"
                               "300 down 37\n420 up 37\n450 down 38\n");
    testing_support::WriteText(In("second.txt"),  // the same keys, counted from frame 500
                               "20 down 39\n100 up 38\n200 up 39\n300 down 50\n301 up 50\n"
                               "400 down 40\n600 up 40\n700 down 51\n730 up 51\n");
    const Outcome first =
        RunPacman("500", "first", {"--input", In("first.txt"), "--save-state", In("500.state")});
    ASSERT_EQ(first.status, 0) << first.err;
    const Outcome second =
        RunPacman("1000", "second", {"--input", In("second.txt"), "--load-state", In("500.state")});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out.rfind("frames 1000, ", 0), 0u) << second.out;
    EXPECT_TRUE(Bytes("second.ram") == Bytes("whole.ram"));
    EXPECT_TRUE(Bytes("second.png") == Bytes("whole.png"));
    ASSERT_EQ(Bytes("first.ram").size(), 0x10000u);
    EXPECT_EQ(Bytes("first.ram")[In0Copy] & 1, 0) << "Up was held when the state was saved";
}

TEST_F(Replay, FilesThatCannotBeTakenEndTheProgramWithOneLineNamingTheFileAndTheReason) {
    const auto save = [&](const std::string& game, const std::string& roms, const std::string& kind,
                          const std::string& name) {
        const Outcome outcome = Run({"--game", game, "--rom-dir", In(roms), "--frames", "60",
                                     kind == "state" ? "--save-state" : "--record", In(name)});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return Bytes(name);
    };
    for (const std::string kind : {"state", "recording"}) {
        SCOPED_TRACE(kind);
        const auto good = save("pacman", "roms", kind, "good");
        ASSERT_GT(good.size(), 64u);
        save("pacmanx", "roms", kind, "other-game");
        save("pacman", "changed", kind, "other-set");
        folder.Write("empty", {});
        folder.Write("cut", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)});
        auto flipped = good;
        flipped[good.size() - 6] ^= 0x40;
        folder.Write("flipped", flipped);
        auto newer = good;
        newer[8] = 7;
        folder.Write("newer", newer);
        std::filesystem::create_directory(In("folder"));
        struct Case {
            const char* file;
            std::string reason;
        };
        const std::vector<Case> cases{
            {"folder", "cannot read the " + kind + " file " + In("folder") + ": "},
            {"missing", "cannot read the " + kind + " file " + In("missing") + ": "},
            {"empty", In("empty") + ": not a " + kind + " file"},
            {"cut", In("cut") + ": the file is cut short"},
            {"flipped", In("flipped") + ": the file is damaged (bad checksum)"},
            {"newer", In("newer") + ": saved by a newer version of Velbor"},
            {"other-game", In("other-game") + ": saved by another game"},
            {"other-set", In("other-set") + ": saved by another ROM set"},
        };
        for (const Case& c : cases) {
            const Outcome outcome = Run({"--game", "pacman", "--rom-dir", In("roms"), "--frames",
                                         "10", kind == "state" ? "--load-state" : "--play",
                                         In(c.file), "--dump-ram", In("refused.ram")});
            EXPECT_EQ(outcome.status, 1) << c.file;
            EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1)
                << c.file << ": " << outcome.err;
            EXPECT_EQ(outcome.err.rfind("velbor: " + c.reason, 0), 0u) << outcome.err;
            EXPECT_FALSE(std::filesystem::exists(In("refused.ram"))) << c.file << ": no run";
        }
        const Outcome taken = Run({"--game", "pacman", "--rom-dir", In("roms"), "--frames", "10",
                                   kind == "state" ? "--load-state" : "--play", In("good")});
        EXPECT_EQ(taken.status, 0) << taken.err;
    }
}

TEST_F(Replay, RecordWithPlayOrWithLoadStateIsABadCommandLine) {
    for (const char* other : {"--play", "--load-state"}) {
        const Outcome outcome = Run({"--game", "pacman", "--rom-dir", In("roms"), "--frames", "10",
                                     "--record", In("new.rec"), other, In("old")});
        EXPECT_EQ(outcome.status, 2) << other;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(In("new.rec"))) << other;
    }
}

}  // namespace
