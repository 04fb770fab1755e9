// The SDL sound output on SDL's own drivers: the disk driver writes what the
// device got to a file, the dummy driver plays into nothing in real time, and
// a driver that does not exist stands for a machine without sound.
#include "platform/sdl/audio_output_sdl.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using sdlplatform::SdlAudioOutput;

constexpr int BoardRate = 96'000;
constexpr int FrameSamples = 1600;

void UseDriver(const char* driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
}

// Queues the frames one every sixtieth of a second, as a throttled run does.
void QueueInRealTime(SdlAudioOutput& output, const std::vector<std::vector<std::int16_t>>& frames) {
    auto due = std::chrono::steady_clock::now();
    for (const auto& frame : frames) {
        output.Queue(frame.data(), static_cast<int>(frame.size()));
        due += std::chrono::microseconds(16'667);
        std::this_thread::sleep_until(due);
    }
}

std::vector<std::int16_t> ReadSamples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Frame k holds the level 500 (k + 1) throughout, and a silent frame follows
// (the resampler keeps the last few milliseconds until more comes). At the
// device's 48 kHz every frame must come out as a run of 800 samples at its
// level (the resampler's gain is within 0.5 %), the runs in the frames' order,
// none lost or played twice.
TEST(SdlAudioOutput, TheDiskDriverGetsEveryFrameInOrderAtItsOwnRate) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("velbor_audio_" + std::to_string(getpid()) + ".raw");
    UseDriver("disk");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    constexpr int Frames = 30;
    std::vector<std::vector<std::int16_t>> frames;
    for (int k = 0; k < Frames; ++k)
        frames.emplace_back(FrameSamples, static_cast<std::int16_t>(500 * (k + 1)));
    frames.emplace_back(FrameSamples, 0);
    {
        SdlAudioOutput output;
        ASSERT_TRUE(output.Open(BoardRate));
        EXPECT_EQ(output.Counts().deviceRate, 48'000);
        QueueInRealTime(output, frames);
        EXPECT_EQ(output.Counts().underruns, 0);
        EXPECT_EQ(output.Counts().overruns, 0);
        EXPECT_GE(output.Counts().longestPause, 0.009);  // the driver sleeps 10 ms a period
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the queue plays out
        EXPECT_GE(output.Counts().played, Frames * FrameSamples / 2);
        output.Close();
    }
    const std::vector<std::int16_t> samples = ReadSamples(file);
    std::filesystem::remove(file);

    std::size_t at = 0;
    for (int k = 0; k < Frames; ++k) {
        const int level = 500 * (k + 1);
        const auto atLevel = [&] { return std::abs(samples[at] - level) <= level / 200 + 2; };
        while (at < samples.size() && !atLevel()) ++at;
        std::size_t run = 0;
        while (at < samples.size() && atLevel()) ++at, ++run;
        EXPECT_NEAR(static_cast<double>(run), 800, 2) << "frame " << k;
    }
    EXPECT_LT(at, samples.size()) << "the runs did not all come in order";
}

// Frames faster than any card plays them: the oldest samples go, the queue
// stays short, and the output asks for longer frame slots.
TEST(SdlAudioOutput, AFloodIsCutToTheLongestQueueAndSlowsTheFrames) {
    UseDriver("dummy");
    SdlAudioOutput output;
    ASSERT_TRUE(output.Open(BoardRate));
    const std::vector<std::int16_t> frame(FrameSamples, 1000);
    EXPECT_EQ(output.PaceCorrection(), 0.0);  // not playing yet
    for (int k = 0; k < 60; ++k) output.Queue(frame.data(), FrameSamples);
    const SdlAudioOutput::Statistics counts = output.Counts();
    EXPECT_GT(counts.overruns, 40);
    EXPECT_LE(counts.meanQueued, SdlAudioOutput::MaxSeconds + 0.001);
    EXPECT_GT(counts.meanQueued, SdlAudioOutput::TargetSeconds);
    EXPECT_GT(output.PaceCorrection(), 0.0);
    output.Close();
    EXPECT_EQ(output.PaceCorrection(), 0.0);
}

// SDL takes SIGINT and SIGTERM for its event queue unless told not to; the
// program reads no SDL events, so Ctrl+C and kill would stop working.
TEST(SdlAudioOutput, AnOpenSpeakerLeavesInterruptAndTerminateToTheProgram) {
    UseDriver("dummy");
    SdlAudioOutput output;
    ASSERT_TRUE(output.Open(BoardRate));
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
}

// No device: one line on stderr, once; queueing and pacing go on as if silent.
TEST(SdlAudioOutput, WithoutADeviceTheRunGoesOnSilentlyAfterOneLine) {
    UseDriver("no-such-driver");
    SdlAudioOutput output;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(output.Open(BoardRate));
    EXPECT_FALSE(output.Open(BoardRate));
    const std::vector<std::int16_t> frame(FrameSamples, 1000);
    for (int k = 0; k < 600; ++k) output.Queue(frame.data(), FrameSamples);
    output.Close();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("velbor: no sound (", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(output.Playing());
    EXPECT_EQ(output.PaceCorrection(), 0.0);
    EXPECT_EQ(output.Counts().played, 0);
}

// The disk driver gives its device up when the file takes no more (/dev/full),
// as a card does when it is unplugged: one line, then silence, and the frames
// go on at their own pace.
TEST(SdlAudioOutput, ALostDeviceLeavesTheRunGoingSilently) {
    UseDriver("disk");
    setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
    SdlAudioOutput output;
    ASSERT_TRUE(output.Open(BoardRate));
    testing::internal::CaptureStderr();
    const std::vector<std::vector<std::int16_t>> frames(30,
                                                        std::vector<std::int16_t>(FrameSamples));
    QueueInRealTime(output, frames);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "velbor: no sound (the sound device was lost); playing on silently\n");
    EXPECT_FALSE(output.Playing());
    EXPECT_EQ(output.PaceCorrection(), 0.0);
}

}  // namespace
