// Input recordings: a run of the board-test program with random keys, played
// back on a fresh machine whose settings store holds another hi-score, gives
// the same RAM, picture and sound in every frame; recordings of another game,
// another ROM set or damaged ones are refused, leaving the machine as it was;
// when a playback ends the keys reach the board again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "drivers/modules.h"
#include "drivers/pacman.h"
#include "tests/support/frame_record.h"
#include "tests/support/test_platform.h"

namespace {

using testing_support::TempDir;
using testing_support::TestPlatform;

// The board-test program's copies of the input ports as read in the last
// frame (bits clear while held), and its hi-score, where the games keep theirs.
constexpr std::uint16_t In0Copy = 0x4C02, In1Copy = 0x4C04;
constexpr std::uint16_t HiScore = 0x4E88;
constexpr std::uint8_t Start1Bit = 1 << 5;
constexpr std::int16_t Start1Key = 49, LeftKey = 37;
// The keys of the control panel: coins and starts, Ctrl, the arrows, T.
constexpr std::array<std::int16_t, 10> PanelKeys{49, 50, 51, 52, 17, 37, 38, 39, 40, 84};

using testing_support::SampleRecorder;
using testing_support::WordHash;

struct FrameTrace {
    std::uint64_t ram, picture;
    bool operator==(const FrameTrace&) const = default;
};

// A machine on a platform of its own, with sound, and the hi-score its
// settings store holds.
struct Rig {
    explicit Rig(const std::string& romDirectory, std::array<std::uint8_t, 3> storedHiScore = {})
        : platform(std::make_unique<TestPlatform>(romDirectory)) {
        emu::Platform services = platform->Services();
        services.audio = &recorder;
        machine().InstallPlatform(services);
        for (std::size_t i = 0; i < storedHiScore.size(); ++i)
            platform->settings.Save(emu::SettingsApplication, "PacmanHiScore",
                                    std::to_string(HiScore + i), std::to_string(storedHiScore[i]));
    }
    emu::Machine& machine() { return platform->machine; }

    // One frame, and what it left.
    FrameTrace Frame() {
        machine().RunFrame();
        const auto& pixels = platform->windows.Image(0).Pixels();
        return {WordHash(machine().RamPlane(), 0x10000),
                WordHash(pixels.data(), pixels.size() * sizeof(pixels[0]))};
    }

    std::unique_ptr<TestPlatform> platform;
    SampleRecorder recorder;
};

// Presses and releases of the panel keys at random frames, taps (a press
// and its release between the same two frames) among them.
class RandomKeys {
  public:
    explicit RandomKeys(std::uint32_t seed) : random_(seed) {}
    void Between(emu::Machine& machine) {
        if (random_() % 12 != 0) return;
        const std::int16_t key = PanelKeys[random_() % PanelKeys.size()];
        switch (random_() % 3) {
            case 0: machine.HandleKeyDown(key, 0); break;
            case 1: machine.HandleKeyUp(key, 0); break;
            default: machine.HandleKeyDown(key, 0); machine.HandleKeyUp(key, 0);
        }
    }

  private:
    std::mt19937 random_;
};

constexpr std::array<std::uint8_t, 3> RecordedHiScore{0x50, 0x12, 0x00};  // "1250"
constexpr std::array<std::uint8_t, 3> OtherHiScore{0x90, 0x78, 0x03};
constexpr int HiScoreShown = drivers::pacman::RestoreFrame + 2;

std::array<std::uint8_t, 3> HiScoreOf(const emu::Machine& machine) {
    return {machine.RamPlane()[HiScore], machine.RamPlane()[HiScore + 1],
            machine.RamPlane()[HiScore + 2]};
}

TEST(Recording, APlaybackOnAFreshMachineGivesEveryFrameAgainBitForBit) {
    constexpr int Frames = 10'000;
    std::vector<FrameTrace> recorded, played;
    std::vector<std::uint8_t> recording;
    std::vector<std::int16_t> recordedSound;
    std::array<std::uint8_t, 3> hiScoreThen{};
    std::uint8_t panelBitsSeen = 0;
    {
        Rig rig(BOARDTEST_ROM_DIR, RecordedHiScore);
        ASSERT_TRUE(rig.machine().StartRun(drivers::pacman::Driver));
        rig.machine().StartRecording();
        RandomKeys keys(2024);
        for (int frame = 0; frame < Frames; ++frame) {
            keys.Between(rig.machine());
            recorded.push_back(rig.Frame());
            if (frame == HiScoreShown) hiScoreThen = HiScoreOf(rig.machine());
            panelBitsSeen |= static_cast<std::uint8_t>(~rig.machine().RamPlane()[In0Copy] |
                                                       ~rig.machine().RamPlane()[In1Copy]);
        }
        recording = rig.machine().FinishRecording();
        rig.machine().EndRun();
        recordedSound = std::move(rig.recorder.samples);
    }
    {
        Rig rig(BOARDTEST_ROM_DIR, OtherHiScore);
        ASSERT_TRUE(rig.machine().StartRun(drivers::pacman::Driver));
        const auto decoded = emu::DecodeRecording(recording, rig.machine().StateOwnerOfRun());
        ASSERT_TRUE(std::holds_alternative<emu::InputRecording>(decoded));
        EXPECT_EQ(std::get<emu::InputRecording>(decoded).Frames(), Frames);
        ASSERT_EQ(rig.machine().StartPlayback(recording), std::nullopt);
        RandomKeys ignored(77);  // the keys have no effect while a recording plays
        for (int frame = 0; frame < Frames; ++frame) {
            ignored.Between(rig.machine());
            played.push_back(rig.Frame());
            ASSERT_EQ(played.back(), recorded[played.size() - 1]) << "frame " << frame;
            if (frame == HiScoreShown) {
                EXPECT_EQ(HiScoreOf(rig.machine()), RecordedHiScore)
                    << "the recording's restored bytes, not the store's";
            }
        }
        rig.machine().EndRun();
        EXPECT_TRUE(rig.recorder.samples == recordedSound) << "the sound, sample for sample";
    }
    // What was compared: keys that reached the board, a picture that moved and sound.
    const std::size_t distinctPictures = [&] {
        std::vector<std::uint64_t> pictures;
        for (const FrameTrace& trace : recorded) pictures.push_back(trace.picture);
        std::sort(pictures.begin(), pictures.end());
        return static_cast<std::size_t>(std::unique(pictures.begin(), pictures.end()) -
                                        pictures.begin());
    }();
    EXPECT_EQ(hiScoreThen, RecordedHiScore) << "the store's hi-score was restored";
    EXPECT_GT(distinctPictures, 1000u);
    EXPECT_EQ(panelBitsSeen & 0x6F, 0x6F) << "the keys reached both ports";
    EXPECT_TRUE(std::any_of(recordedSound.begin(), recordedSound.end(),
                            [&](std::int16_t s) { return s != recordedSound.front(); }));
}

// A short recording of the board-test program: Left held from frame 20 on,
// to the end.
std::vector<std::uint8_t> RecordLeftHeld(emu::Machine& machine, int frames) {
    EXPECT_TRUE(machine.StartRun(drivers::pacman::Driver));
    machine.StartRecording();
    for (int frame = 0; frame < frames; ++frame) {
        if (frame == 20) machine.HandleKeyDown(LeftKey, 0);
        machine.RunFrame();
    }
    machine.HandleKeyUp(LeftKey, 0);
    auto bytes = machine.FinishRecording();
    machine.EndRun();
    return bytes;
}

TEST(Recording, WhenAPlaybackEndsTheKeysHeldInItAreLetGoAndTheKeysWorkAgain) {
    constexpr int Frames = 120;
    Rig rig(BOARDTEST_ROM_DIR);
    const auto recording = RecordLeftHeld(rig.machine(), Frames);
    ASSERT_TRUE(rig.machine().StartRun(drivers::pacman::Driver));
    ASSERT_EQ(rig.machine().StartPlayback(recording), std::nullopt);
    rig.machine().HandleKeyDown(Start1Key, 0);  // held through the playback: no effect
    for (int frame = 0; frame < Frames; ++frame) rig.machine().RunFrame();
    const std::uint8_t leftBit = 1 << 1;
    EXPECT_EQ(rig.machine().RamPlane()[In1Copy] & (leftBit | Start1Bit), Start1Bit)
        << "the last recorded frame: Left held, Start 1 not";

    rig.machine().HandleKeyUp(Start1Key, 0);
    rig.machine().HandleKeyDown(Start1Key, 0);  // pressed once the recorded frames are over
    rig.machine().RunFrame();
    rig.machine().RunFrame();
    EXPECT_FALSE(rig.machine().Playing());
    EXPECT_EQ(rig.machine().RamPlane()[In1Copy] & (leftBit | Start1Bit), leftBit)
        << "Left let go, Start 1 held";
    rig.machine().EndRun();
}

// A recording whose last frame is the one of the hi-score restore still
// gives that frame its recorded bytes.
TEST(Recording, APlaybackEndingOnTheRestoreFrameRestoresTheRecordedHiScore) {
    constexpr int Frames = drivers::pacman::RestoreFrame + 1;
    std::vector<std::uint8_t> recording;
    {
        Rig rig(BOARDTEST_ROM_DIR, RecordedHiScore);
        ASSERT_TRUE(rig.machine().StartRun(drivers::pacman::Driver));
        rig.machine().StartRecording();
        for (int frame = 0; frame < Frames; ++frame) rig.machine().RunFrame();
        ASSERT_EQ(HiScoreOf(rig.machine()), RecordedHiScore);
        recording = rig.machine().FinishRecording();
        rig.machine().EndRun();
    }
    Rig rig(BOARDTEST_ROM_DIR, OtherHiScore);
    ASSERT_TRUE(rig.machine().StartRun(drivers::pacman::Driver));
    ASSERT_EQ(rig.machine().StartPlayback(recording), std::nullopt);
    for (int frame = 0; frame < Frames; ++frame) rig.machine().RunFrame();
    EXPECT_EQ(HiScoreOf(rig.machine()), RecordedHiScore);
    EXPECT_FALSE(rig.machine().Playing());
    rig.machine().EndRun();
}

TEST(Recording, RecordingsOfAnotherGameOrSetAndDamagedOnesAreRefused) {
    constexpr int Frames = 60;
    Rig rig(BOARDTEST_ROM_DIR);
    const auto good = RecordLeftHeld(rig.machine(), Frames);

    // The same program as another game's set, and another ROM set of this game.
    TempDir sets;
    const auto image = testing_support::ReadBytes(std::string(BOARDTEST_ROM_DIR) + "/pacman.rom");
    ASSERT_FALSE(image.empty());
    sets.Write("pacmanx/pacman.rom", image);
    sets.Write("other/pacman.rom", testing_support::TestProgramRomSet());
    const drivers::GameDriver& otherGame = drivers::DriverAt(*drivers::FindDriver("pacmanx"));
    Rig otherGameRig(sets.Path().string());
    Rig otherSetRig((sets.Path() / "other").string());
    const auto recordOn = [&](Rig& other, const drivers::GameDriver& driver) {
        EXPECT_TRUE(other.machine().StartRun(driver));
        other.machine().StartRecording();
        for (int frame = 0; frame < Frames; ++frame) other.machine().RunFrame();
        auto bytes = other.machine().FinishRecording();
        other.machine().EndRun();
        return bytes;
    };
    const auto changed = [&](std::size_t at, std::uint8_t bits) {
        auto bytes = good;
        bytes[at] ^= bits;
        return bytes;
    };
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        emu::StateRefusal refusal;
    };
    std::vector<Case> cases{
        {"another game", recordOn(otherGameRig, otherGame), emu::StateRefusal::OtherGame},
        {"another ROM set", recordOn(otherSetRig, drivers::pacman::Driver),
         emu::StateRefusal::OtherRomSet},
        {"a bit flipped in the input", changed(good.size() - 8, 0x01),
         emu::StateRefusal::BadChecksum},
        {"a newer version", changed(8, 0x03), emu::StateRefusal::NewerFormat},
        {"empty", {}, emu::StateRefusal::NotAState},
    };
    // A state file is not a recording.
    ASSERT_TRUE(rig.machine().StartRun(drivers::pacman::Driver));
    cases.push_back({"a state", rig.machine().SaveState(), emu::StateRefusal::NotAState});
    for (std::size_t length = 8; length < good.size(); ++length)
        cases.push_back({"cut to " + std::to_string(length),
                         std::vector<std::uint8_t>(good.begin(), good.begin() + length),
                         emu::StateRefusal::Cut});

    for (int frame = 0; frame < 30; ++frame) rig.machine().RunFrame();
    const std::vector<std::uint8_t> before = rig.machine().SaveState();
    for (const Case& c : cases) {
        const auto refusal = rig.machine().StartPlayback(c.bytes);
        ASSERT_TRUE(refusal.has_value()) << c.name;
        EXPECT_EQ(*refusal, c.refusal) << c.name << ": " << emu::RefusalText(*refusal);
    }
    // Any one bit flipped anywhere is refused too.
    for (std::size_t at = 0; at < good.size(); ++at)
        for (int bit = 0; bit < 8; ++bit)
            ASSERT_TRUE(
                rig.machine().StartPlayback(changed(at, static_cast<std::uint8_t>(1 << bit))))
                << "byte " << at << " bit " << bit;

    // The machine is as it was, and the game goes on with the keys.
    EXPECT_TRUE(rig.machine().SaveState() == before);
    EXPECT_FALSE(rig.machine().Playing());
    rig.machine().HandleKeyDown(Start1Key, 0);
    rig.machine().RunFrame();
    rig.machine().RunFrame();
    EXPECT_EQ(rig.machine().RamPlane()[In1Copy] & Start1Bit, 0) << "Start 1 reached the board";
    rig.machine().EndRun();
}

}  // namespace
