// The player's volume and mute on the SDL sound output: the samples scaled
// before they are queued, as SDL's disk driver shows what the device got.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/sdl/audio_output_sdl.h"

namespace {

using sdlplatform::SdlAudioOutput;

TEST(SdlVolume, SamplesScaleByTheVolumeRoundedTowardZero) {
    struct Case {
        std::int16_t sample;
        int percent;
        std::int16_t scaled;
    };
    for (const Case& c :
         {Case{10000, 100, 10000}, Case{10000, 50, 5000}, Case{-10000, 30, -3000},
          Case{32767, 10, 3276}, Case{-32768, 100, -32768}, Case{-32768, 90, -29491},
          Case{7, 50, 3}, Case{-7, 50, -3}, Case{12345, 0, 0}}) {
        std::int16_t sample = c.sample;
        SdlAudioOutput::ScaleSamples(&sample, 1, c.percent);
        EXPECT_EQ(sample, c.scaled) << c.sample << " at " << c.percent << " %";
    }
    SdlAudioOutput output;
    output.SetVolume(130);
    EXPECT_EQ(output.Volume(), 100);
    output.SetVolume(-4);
    EXPECT_EQ(output.Volume(), 0);
}

// Frames at one level, played at 50 %, then muted, then at full volume: the
// device gets half the level, then silence, then the level itself.
TEST(SdlVolume, TheDeviceGetsTheSamplesAtThePlayersVolume) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("velbor_volume_" + std::to_string(getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    constexpr int Level = 8000, FrameSamples = 1600, FramesEach = 12;
    const std::vector<std::int16_t> frame(FrameSamples, Level);
    {
        SdlAudioOutput output;
        output.SetVolume(50);
        ASSERT_TRUE(output.Open(96'000));
        auto due = std::chrono::steady_clock::now();
        for (int step = 0; step < 3; ++step) {
            output.SetMuted(step == 1);
            if (step == 2) output.SetVolume(100);
            for (int k = 0; k < FramesEach; ++k) {
                output.Queue(frame.data(), FrameSamples);
                due += std::chrono::microseconds(16'667);
                std::this_thread::sleep_until(due);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        output.Close();
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // The runs in order: half the level, silence, the level (the resampler's
    // gain within 0.5 %, its edges between the runs passed over).
    const auto near = [](std::int16_t sample, int level) {
        return std::abs(sample - level) <= level / 200 + 2;
    };
    std::size_t at = 0;
    for (const int level : {Level / 2, 0, Level}) {
        while (at < samples.size() && !near(samples[at], level)) ++at;
        std::size_t run = 0;
        while (at < samples.size() && near(samples[at], level)) ++at, ++run;
        EXPECT_GT(run, static_cast<std::size_t>(FramesEach - 2) * 800) << "level " << level;
    }
}

}  // namespace
