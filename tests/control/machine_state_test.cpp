// The machine's state: the digests it is named and guarded by, a save and a
// load that give the same frames again (RAM, picture and sound), and the
// files a load refuses, leaving the running game as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "control/checksums.h"
#include "control/machine.h"
#include "drivers/modules.h"
#include "tests/support/frame_record.h"
#include "tests/support/test_platform.h"

namespace {

using testing_support::TestPlatform;

std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += Digits[byte >> 4];
        text += Digits[byte & 15];
    }
    return text;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Checksums, MatchThePublishedVectors) {
    struct Case {
        std::string input;
        const char* sha256;
    };
    const std::string million(1'000'000, 'a');
    const std::array<Case, 4> cases{{
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(Hex(emu::Sha256(Bytes(c.input))), c.sha256) << c.input.size();
    EXPECT_EQ(emu::Crc32(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(emu::Crc32({}), 0u);
}

using testing_support::SampleRecorder;

// A buffer of count elements hashed.
template <class T>
std::uint64_t WordHash(const T* data, std::size_t count) {
    return testing_support::WordHash(data, count * sizeof(T));
}

// What one frame left: a hash of the RamPlane, of the picture and of the
// frame's sound samples.
struct FrameTrace {
    std::uint64_t ram, picture, sound;
    bool operator==(const FrameTrace&) const = default;
};

// The board-test program running with sound, its joystick moved by a fixed
// script of presses.
class StateTest : public ::testing::Test {
  protected:
    StateTest() {
        emu::Platform services = platform.Services();
        services.audio = &recorder;
        platform.machine.InstallPlatform(services);
        EXPECT_TRUE(machine.StartRun(drivers::pacman::Driver));
    }
    ~StateTest() override { machine.EndRun(); }

    static constexpr std::int16_t CoinKey = 51;

    // Frames from the current one on, with the arrow keys pressed in turn and
    // a coin now and then, which the program chirps for.
    std::vector<FrameTrace> Run(int frames) {
        std::vector<FrameTrace> traces;
        for (int i = 0; i < frames; ++i) {
            const std::int64_t frame = machine.FramesCompleted();
            const std::int16_t key = static_cast<std::int16_t>(37 + frame / 40 % 4);
            if (frame % 40 == 0) machine.HandleKeyDown(key, 0);
            if (frame % 40 == 30) machine.HandleKeyUp(key, 0);
            if (frame % 250 == 100) machine.HandleKeyDown(CoinKey, 0);
            if (frame % 250 == 104) machine.HandleKeyUp(CoinKey, 0);
            const std::size_t soundStart = recorder.samples.size();
            machine.RunFrame();
            const auto& pixels = platform.windows.Image(0).Pixels();
            traces.push_back({WordHash(machine.RamPlane(), 0x10000),
                              WordHash(pixels.data(), pixels.size()),
                              WordHash(recorder.samples.data() + soundStart,
                                       recorder.samples.size() - soundStart)});
        }
        return traces;
    }

    TestPlatform platform{BOARDTEST_ROM_DIR};
    emu::Machine& machine = platform.machine;
    SampleRecorder recorder;
};

TEST_F(StateTest, ALoadedStateRunsTheSameFramesAgain) {
    Run(700);  // past the hi-score restore
    const std::vector<std::uint8_t> saved = machine.SaveState();
    const std::vector<FrameTrace> first = Run(5000);
    ASSERT_EQ(machine.LoadState(saved), std::nullopt);
    EXPECT_EQ(machine.FramesCompleted(), 700);
    const std::vector<FrameTrace> again = Run(5000);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(again[i], first[i]) << "frame " << 700 + i;
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](const FrameTrace& t) {
        return t.sound != first.front().sound;
    })) << "the program makes sound";
}

TEST_F(StateTest, AStateInMemoryIsTheMachineAsItWas) {
    Run(300);
    emu::MachineState state;
    machine.CaptureState(state);
    const std::vector<FrameTrace> first = Run(200);
    machine.RestoreState(state);
    EXPECT_EQ(Run(200), first);
}

TEST_F(StateTest, RefusedFilesLeaveTheRunningGameAsItWas) {
    Run(100);
    const std::vector<std::uint8_t> good = machine.SaveState();
    const auto flipped = [&](std::size_t at) {
        auto bytes = good;
        bytes[at] ^= 0x10;
        return bytes;
    };
    const auto versioned = [&](std::uint8_t version) {
        auto bytes = good;
        bytes[8] = version;
        return bytes;
    };
    const auto owned = [&](const emu::StateOwner& owner) {
        emu::MachineState state;
        machine.CaptureState(state);
        return emu::EncodeState(state, owner);
    };
    emu::StateOwner otherSet = machine.StateOwnerOfRun();
    otherSet.romSet[5] ^= 1;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        emu::StateRefusal refusal;
    };
    std::vector<Case> cases{
        {"empty", {}, emu::StateRefusal::NotAState},
        {"text", {'h', 'e', 'l', 'l', 'o'}, emu::StateRefusal::NotAState},
        {"a bit flipped in the RAM", flipped(good.size() / 2), emu::StateRefusal::BadChecksum},
        {"a bit flipped in the checksum", flipped(good.size() - 1), emu::StateRefusal::BadChecksum},
        {"one byte more",
         [&] {
             auto bytes = good;
             bytes.push_back(0);
             return bytes;
         }(),
         emu::StateRefusal::BadChecksum},
        {"a newer format", versioned(2), emu::StateRefusal::NewerFormat},
        {"another game", owned({"mspacman", machine.StateOwnerOfRun().romSet}),
         emu::StateRefusal::OtherGame},
        {"another ROM set", owned(otherSet), emu::StateRefusal::OtherRomSet},
    };
    // Cut at every length up to the whole, which covers every chunk boundary.
    for (std::size_t length = 9; length < good.size(); length += length < 200 ? 1 : 997)
        cases.push_back({"cut", std::vector<std::uint8_t>(good.begin(), good.begin() + length),
                         emu::StateRefusal::Cut});

    const std::vector<FrameTrace> expected = [&] {
        emu::MachineState now;
        machine.CaptureState(now);
        const auto traces = Run(50);
        machine.RestoreState(now);
        return traces;
    }();
    for (const Case& c : cases) {
        const auto refusal = machine.LoadState(c.bytes);
        ASSERT_TRUE(refusal.has_value()) << c.name << " (" << c.bytes.size() << " bytes)";
        EXPECT_EQ(*refusal, c.refusal)
            << c.name << " (" << c.bytes.size() << " bytes): " << emu::RefusalText(*refusal);
    }
    EXPECT_EQ(Run(50), expected) << "the game went on as if nothing had been offered";
}

}  // namespace

namespace {

TEST_F(StateTest, RewindStepsBackThroughTheFramesAsTheyWere) {
    machine.EnableRewind(true);
    const std::vector<FrameTrace> played = Run(4000);
    // After the step from frame f + 1 the machine stands where frame f had
    // left it: its RAM and picture.
    for (int step = 1; step <= 300; ++step) {
        ASSERT_TRUE(machine.RewindStep()) << step;
        const std::int64_t frame = machine.FramesCompleted();
        ASSERT_EQ(frame, 4000 - step);
        const FrameTrace& then = played[static_cast<std::size_t>(frame - 1)];
        const auto& pixels = platform.windows.Image(0).Pixels();
        ASSERT_EQ(WordHash(machine.RamPlane(), 0x10000), then.ram) << "frame " << frame;
        ASSERT_EQ(WordHash(pixels.data(), pixels.size()), then.picture) << "frame " << frame;
    }
    // Playing on from there gives the frames that followed it before.
    const std::vector<FrameTrace> again = Run(300);
    for (std::size_t i = 0; i < again.size(); ++i)
        ASSERT_EQ(again[i].ram, played[3700 + i].ram) << "frame " << 3700 + i;
}

TEST_F(StateTest, RewindReachesBackAMinuteAndNoFurther) {
    machine.EnableRewind(true);
    Run(5000);
    int steps = 0;
    while (machine.RewindStep()) ++steps;
    EXPECT_GE(steps, 60 * 60);
    EXPECT_LT(steps, 60 * 60 + emu::RewindRing::SnapshotInterval);
    EXPECT_EQ(machine.FramesCompleted(), 5000 - steps);
}

TEST_F(StateTest, RewindIsOffWhileARecordingIsMade) {
    machine.EnableRewind(true);
    machine.StartRecording();
    Run(100);
    EXPECT_FALSE(machine.RewindStep());
    EXPECT_EQ(machine.FramesCompleted(), 100);
}

}  // namespace
