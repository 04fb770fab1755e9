// Two machines at once: the bundled board-test program and the emu tests'
// test program, each on a headless platform of its own, stepped 10,000 frames
// on two threads with keys pressed and released at fixed frames, must give
// frame by frame the RAM, the picture and the sound that each gives run alone
// on one thread. Nothing of a run may live outside its machine; the
// ThreadSanitizer build runs this test as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "control/machine.h"
#include "drivers/modules.h"
#include "hardware/sound_generator.h"
#include "platform/audio_output.h"
#include "platform/file_system.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/ini_settings_store.h"
#include "tests/support/fakes.h"
#include "tests/support/test_platform.h"

namespace {

constexpr int RunFrames = 10'000;

constexpr std::int16_t Key1 = 49, Key2 = 50, Key3 = 51;
constexpr std::int16_t KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40;

// A 64-bit FNV-1a over whole words, then the bytes left.
std::uint64_t Hash(const void* data, std::size_t size) {
    constexpr std::uint64_t Prime = 0x100000001B3;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t hash = 0xCBF29CE484222325;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        hash = (hash ^ word) * Prime;
    }
    for (; at < size; ++at) hash = (hash ^ bytes[at]) * Prime;
    return hash;
}

// A recorder of the sound stream: the samples of each frame queued, hashed.
class SoundHashes final : public platform::AudioOutput {
  public:
    bool Open(int samplesPerSecond) override {
        rate = samplesPerSecond;
        return true;
    }
    void Queue(const std::int16_t* samples, int count) override {
        frames.push_back(Hash(samples, sizeof(std::int16_t) * static_cast<std::size_t>(count)));
        for (int k = 0; k < count; ++k) heard = heard || samples[k] != 0;
    }
    void Close() override { closed = true; }
    bool RealTime() const override { return false; }

    int rate = 0;
    std::vector<std::uint64_t> frames;
    bool heard = false;  // a sample other than silence
    bool closed = false;
};

// One machine's own platform: windows, settings in memory, its ROM folder,
// a counter, a message box and the sound recorder.
struct Host {
    explicit Host(const std::filesystem::path& romFolder) : files(romFolder.string()) {}

    headless::HeadlessWindowSystem windows;
    headless::IniSettingsStore settings;
    platform::FileSystem files;
    testing_support::FakeCounter counter;
    testing_support::RecordingMessageBox messages;
    SoundHashes audio;
    emu::Machine machine{{.windows = &windows,
                          .settings = &settings,
                          .files = &files,
                          .counter = &counter,
                          .messages = &messages,
                          .audio = &audio}};
};

struct KeyEvent {
    int frame;  // the key changes before this frame runs
    bool down;
    std::int16_t key;
};

struct Program {
    const char* name;
    std::filesystem::path romFolder;
    std::vector<KeyEvent> script;  // in frame order
};

struct FrameTrace {
    std::uint64_t ram, picture, sound;
    bool operator==(const FrameTrace&) const = default;
};

struct RunResult {
    bool started = false;
    std::vector<FrameTrace> frames;
    int soundRate = 0;
    bool soundHeard = false, soundClosed = false;
    std::size_t messages = 0;
};

// The program on a fresh machine, stepped frame by frame; after each frame
// the RamPlane, the main surface's pixels and the frame's samples hashed.
RunResult RunProgram(const Program& program) {
    const auto host = std::make_unique<Host>(program.romFolder);
    emu::Machine& machine = host->machine;
    RunResult result;
    result.started = machine.StartRun(drivers::pacman::Driver);
    if (result.started) {
        result.frames.reserve(RunFrames);
        auto next = program.script.begin();
        for (int frame = 0; frame < RunFrames; ++frame) {
            for (; next != program.script.end() && next->frame == frame; ++next) {
                if (next->down)
                    machine.HandleKeyDown(next->key, 0);
                else
                    machine.HandleKeyUp(next->key, 0);
            }
            machine.RunFrame();
            const std::vector<std::uint32_t>& pixels = host->windows.Image(0).Pixels();
            const std::vector<std::uint64_t>& sound = host->audio.frames;
            // One queue per frame; a frame without one hashes as 0 and shows as a difference.
            const std::uint64_t frameSound =
                sound.size() == static_cast<std::size_t>(frame) + 1 ? sound.back() : 0;
            result.frames.push_back({Hash(machine.RamPlane(), 0x10000),
                                     Hash(pixels.data(), sizeof(std::uint32_t) * pixels.size()),
                                     frameSound});
        }
        machine.EndRun();
    }
    result.soundRate = host->audio.rate;
    result.soundHeard = host->audio.heard;
    result.soundClosed = host->audio.closed;
    result.messages = host->messages.shown.size();
    return result;
}

std::size_t Distinct(const std::vector<FrameTrace>& frames, std::uint64_t FrameTrace::*part) {
    std::set<std::uint64_t> values;
    for (const FrameTrace& frame : frames) values.insert(frame.*part);
    return values.size();
}

// A run alone must be a real one: started, every frame sounded, RAM and the
// picture changing, nothing reported.
void ExpectFullRun(const RunResult& run, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(run.started);
    ASSERT_EQ(run.frames.size(), static_cast<std::size_t>(RunFrames));
    EXPECT_EQ(run.messages, 0u);
    EXPECT_EQ(run.soundRate, pacmanhw::SoundSampleRate);
    EXPECT_TRUE(run.soundClosed);
    for (int frame = 0; frame < RunFrames; ++frame) {
        ASSERT_NE(run.frames[static_cast<std::size_t>(frame)].sound, 0u)
            << "no samples queued in frame " << frame;
    }
    EXPECT_GT(Distinct(run.frames, &FrameTrace::ram), 100u);
    EXPECT_GT(Distinct(run.frames, &FrameTrace::picture), 1u);
}

// The first frame at which the run beside the other differs from the run alone.
void ExpectSameFrames(const RunResult& alone, const RunResult& beside, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(beside.started);
    ASSERT_EQ(beside.frames.size(), alone.frames.size());
    for (std::size_t frame = 0; frame < alone.frames.size(); ++frame) {
        const FrameTrace &a = alone.frames[frame], &b = beside.frames[frame];
        ASSERT_TRUE(a == b) << "first difference in frame " << frame << ":"
                            << (a.ram != b.ram ? " RAM" : "")
                            << (a.picture != b.picture ? " picture" : "")
                            << (a.sound != b.sound ? " sound" : "");
    }
    EXPECT_EQ(beside.soundHeard, alone.soundHeard);
    EXPECT_EQ(beside.messages, alone.messages);
}

class TwoBoards : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test program with the board-test set's waveform PROM, so that
        // its run queues samples too (the program itself keeps the sound off).
        testFolder.Write("pacman.rom", testing_support::TestProgramRomSet());
        testFolder.Write("pacman/82s126.1m",
                         testing_support::ReadBytes(boardTestFolder / "pacman" / "82s126.1m"));
    }

    const std::filesystem::path boardTestFolder = BOARDTEST_ROM_DIR;
    testing_support::TempDir testFolder;

    // Coins, a start, the player steered through the round, and later the
    // joystick on its own; each key up again a few frames on.
    const Program boardTest{
        "board-test program",
        boardTestFolder,
        {{10, true, Key3},      {12, false, Key3},      {14, true, Key3},    {16, false, Key3},
         {20, true, Key1},      {22, false, Key1},      {30, true, KeyDown}, {35, false, KeyDown},
         {40, true, KeyRight},  {100, false, KeyRight}, {400, true, KeyUp},  {460, false, KeyUp},
         {1200, true, KeyLeft}, {1300, false, KeyLeft}, {3000, true, Key3},  {3001, false, Key3},
         {6500, true, KeyDown}, {6540, false, KeyDown}, {9000, true, Key2},  {9003, false, Key2}}};
    // Other keys at other frames: the program keeps input port 1 in RAM.
    const Program testProgram{"test program",
                              testFolder.Path(),
                              {{7, true, Key1},
                               {9, false, Key1},
                               {150, true, KeyUp},
                               {420, false, KeyUp},
                               {2500, true, Key2},
                               {2501, false, Key2},
                               {6000, true, KeyLeft},
                               {6100, true, KeyRight},
                               {6150, false, KeyLeft},
                               {6200, false, KeyRight},
                               {9500, true, KeyDown},
                               {9800, false, KeyDown}}};
};

TEST_F(TwoBoards, EachMachineOnItsOwnThreadRunsAsItDoesAlone) {
    const RunResult boardTestAlone = RunProgram(boardTest);
    const RunResult testProgramAlone = RunProgram(testProgram);
    ExpectFullRun(boardTestAlone, boardTest.name);
    ExpectFullRun(testProgramAlone, testProgram.name);
    EXPECT_TRUE(boardTestAlone.soundHeard) << "the board-test program plays sound";
    ASSERT_FALSE(boardTestAlone.frames.front() == testProgramAlone.frames.front())
        << "the two programs must differ";

    RunResult boardTestBeside, testProgramBeside;
    {
        std::latch start(2);  // both runs begin together
        std::thread first([&] {
            start.arrive_and_wait();
            boardTestBeside = RunProgram(boardTest);
        });
        std::thread second([&] {
            start.arrive_and_wait();
            testProgramBeside = RunProgram(testProgram);
        });
        first.join();
        second.join();
    }

    ExpectSameFrames(boardTestAlone, boardTestBeside, boardTest.name);
    ExpectSameFrames(testProgramAlone, testProgramBeside, testProgram.name);
}

}  // namespace
