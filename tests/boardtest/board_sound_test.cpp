// The board-test program's sound, recorded by `velbor --headless --wav` and
// measured on the WAV file: the pitch of every note (a windowed DFT at the
// notes' frequencies), the chirp's fading volume and the silence around the
// tunes. The notes and their lengths are those of the program's tune tables
// (boardtest.asm); a pitch there is Hz * 4096 / 6000, taken as a whole number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/boardtest/input_script.h"
#include "tests/support/program_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int Key1 = 49, Key3 = 51, KeyRight = 39, KeyDown = 40;
constexpr int SampleRate = 96'000, FrameSamples = 1'600;
constexpr double Pi = 3.14159265358979323846;

// The frequency the program sets for a note of nominal pitch hz.
double Pitch(int hz) {
    return (hz * 4096 / 6000) * 16 * static_cast<double>(SampleRate) / (1 << 20);
}

struct Recording {
    int status = -1;
    std::string log;
    std::string bytes;
    std::vector<std::int16_t> samples;

    // The samples of frames first .. first + count - 1.
    std::vector<std::int16_t> Frames(int first, int count = 1) const {
        const auto begin = samples.begin() + first * FrameSamples;
        return {begin, begin + count * FrameSamples};
    }
};

std::uint32_t Field(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

// The samples of a 16-bit mono PCM WAV at 96 kHz; a failed expectation for
// any other header.
std::vector<std::int16_t> ReadWav(const std::string& bytes) {
    if (bytes.size() < 44) {
        ADD_FAILURE() << "no WAV header, " << bytes.size() << " bytes";
        return {};
    }
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(Field(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Field(bytes, 16, 4), 16U);
    EXPECT_EQ(Field(bytes, 20, 2), 1U) << "PCM";
    EXPECT_EQ(Field(bytes, 22, 2), 1U) << "mono";
    EXPECT_EQ(Field(bytes, 24, 4), static_cast<std::uint32_t>(SampleRate));
    EXPECT_EQ(Field(bytes, 28, 4), 2U * SampleRate);
    EXPECT_EQ(Field(bytes, 32, 2), 2U);
    EXPECT_EQ(Field(bytes, 34, 2), 16U);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(Field(bytes, 40, 4), bytes.size() - 44);
    std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(Field(bytes, 44 + 2 * i, 2));
    return samples;
}

// The amplitude of the frequency hz in the samples, through a Hann window,
// so a tone ahead or behind leaks little into its neighbours.
double Amplitude(const std::vector<std::int16_t>& samples, double hz) {
    double re = 0, im = 0, weight = 0;
    const double n = static_cast<double>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * Pi * static_cast<double>(i) / n);
        const double phase = 2 * Pi * hz * static_cast<double>(i) / SampleRate;
        re += w * samples[i] * std::cos(phase);
        im += w * samples[i] * std::sin(phase);
        weight += w;
    }
    return 2 * std::hypot(re, im) / weight;
}

// No tone: what is left after a tune is the filter's slow return to zero.
bool Quiet(const std::vector<std::int16_t>& samples) {
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (std::abs(samples[i] - samples[i - 1]) > 8) return false;
    return true;
}

bool AllZero(const std::vector<std::int16_t>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
}

using boardtest::Script;

class BoardSound : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        directory_ = fs::temp_directory_path() /
                     ("velbor-sound-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    Recording Record(int frames, const Script& script = {},
                     const std::string& romDirectory = BOARDTEST_ROM_DIR, bool wav = true) {
        const fs::path input = directory_ / "input.txt", sound = directory_ / "sound.wav";
        std::ofstream(input) << script.Text();
        fs::remove(sound);
        std::vector<std::string> arguments{
            "--headless",           "--game",  "pacman",      "--rom-dir", romDirectory, "--frames",
            std::to_string(frames), "--input", input.string()};
        if (wav) arguments.insert(arguments.end(), {"--wav", sound.string()});
        const testing_support::ProgramOutcome run =
            testing_support::RunProgram(VELBOR_PROGRAM, arguments);
        Recording recording;
        recording.status = run.status;
        recording.log = run.out + run.err;
        if (!wav || !fs::exists(sound)) return recording;
        std::ifstream file(sound, std::ios::binary);
        recording.bytes.assign(std::istreambuf_iterator<char>(file), {});
        recording.samples = ReadWav(recording.bytes);
        return recording;
    }

    fs::path directory_;
};

TEST_F(BoardSound, TheWavHoldsEveryFrameAndIsTheSameOnEveryRun) {
    Script script;
    script.Press(Key3, 10).Press(Key1, 30);
    const Recording first = Record(120, script);
    ASSERT_EQ(first.status, 0) << first.log;
    EXPECT_EQ(first.samples.size(), 120U * FrameSamples);
    EXPECT_EQ(first.bytes.size(), 44U + 2U * 120 * FrameSamples);
    const Recording second = Record(120, script);
    EXPECT_TRUE(first.bytes == second.bytes) << "the same bytes on every run";
    EXPECT_FALSE(AllZero(first.samples));

    const Recording idle = Record(90);
    ASSERT_EQ(idle.samples.size(), 90U * FrameSamples);
    EXPECT_TRUE(AllZero(idle.samples)) << "no note plays before a coin";
}

// CoinChirp: eight notes of two frames on voice 1, rising as they fade.
TEST_F(BoardSound, ACoinChirpsRisingAsItFades) {
    const struct {
        int hz, volume;
    } chirp[] = {{600, 15},  {800, 14},  {1000, 13}, {1200, 12},
                 {1500, 11}, {1800, 10}, {2100, 9},  {2400, 8}};
    const Recording run = Record(60, Script().Press(Key3, 10));
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(AllZero(run.Frames(0, 10))) << "silence up to the coin";

    const double loudest = Amplitude(run.Frames(10, 2), Pitch(chirp[0].hz));
    EXPECT_GT(loudest, 3000);
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE("note " + std::to_string(step));
        const auto note = run.Frames(10 + 2 * step, 2);
        const double amplitude = Amplitude(note, Pitch(chirp[step].hz));
        EXPECT_NEAR(amplitude / loudest, chirp[step].volume / 15.0, 0.03);
        for (int other = 0; other < 8; ++other)
            if (other != step) {
                EXPECT_LT(Amplitude(note, Pitch(chirp[other].hz)), amplitude / 5);
            }
    }
    EXPECT_TRUE(Quiet(run.Frames(26, 34))) << "the chirp is over after 16 frames";
}

// JingleTune on voice 1 (C5 E5 G5 for 8 frames each, C6 for 16) over
// JingleBass on voice 2 (C4 and G4 for 16 frames each, C4 for 8).
TEST_F(BoardSound, AStartPlaysTheJingleOnTwoVoices) {
    const int notes[] = {262, 392, 523, 659, 784, 1047};
    const auto melody = [](int frame) { return std::array{523, 659, 784, 1047, 1047}[frame / 8]; };
    const auto bass = [](int frame) { return frame < 16 ? 262 : frame < 32 ? 392 : 262; };
    Script script;
    script.Press(Key3, 10).Press(Key1, 30);
    const Recording run = Record(110, script);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(Quiet(run.Frames(26, 4))) << "between the chirp and the jingle";

    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE("jingle frame " + std::to_string(frame));
        const auto samples = run.Frames(30 + frame);
        const double top = Amplitude(samples, Pitch(melody(frame)));
        const double low = Amplitude(samples, Pitch(bass(frame)));
        EXPECT_GT(top, 2000);
        EXPECT_GT(low, 2000);
        for (const int hz : notes)
            if (hz != melody(frame) && hz != bass(frame)) {
                EXPECT_LT(Amplitude(samples, Pitch(hz)), std::min(top, low) / 4) << hz << " Hz";
            }
    }
    EXPECT_TRUE(Quiet(run.Frames(70, 40))) << "the jingle is over after 40 frames";
}

// DotBlip: three frames of 1,500 Hz on voice 3 for each of the four dots the
// player crosses, once the jingle is over.
TEST_F(BoardSound, EveryDotEatenBlips) {
    Script script;
    script.Press(Key3, 10).Press(Key1, 14).Hold(KeyDown, 60, 5).Hold(KeyRight, 70, 60);
    const Recording run = Record(150, script);
    ASSERT_EQ(run.status, 0) << run.log;

    std::vector<int> blipFrames;
    for (int frame = 54; frame < 150; ++frame) {
        const auto samples = run.Frames(frame);
        if (Amplitude(samples, Pitch(1500)) > 1000)
            blipFrames.push_back(frame);
        else
            EXPECT_TRUE(Quiet(samples)) << "frame " << frame;
    }
    ASSERT_EQ(blipFrames.size(), 12U);
    for (std::size_t blip = 0; blip < 4; ++blip) {
        EXPECT_EQ(blipFrames[3 * blip + 1], blipFrames[3 * blip] + 1) << "blip " << blip;
        EXPECT_EQ(blipFrames[3 * blip + 2], blipFrames[3 * blip] + 2) << "blip " << blip;
        if (blip > 0) {
            EXPECT_EQ(blipFrames[3 * blip] - blipFrames[3 * blip - 3], 16) << "dot spacing";
        }
    }
}

TEST_F(BoardSound, WithoutItsWaveformPromWavIsAnErrorAndTheGameStillRunsSilently) {
    const fs::path bare = directory_ / "bare";
    fs::create_directories(bare);
    fs::copy_file(fs::path(BOARDTEST_ROM_DIR) / "pacman.rom", bare / "pacman.rom");

    const Recording refused = Record(30, {}, bare.string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.log.find("--wav"), std::string::npos) << refused.log;
    EXPECT_NE(refused.log.find("82s126.1m"), std::string::npos) << refused.log;
    EXPECT_FALSE(fs::exists(directory_ / "sound.wav"));

    const Recording silent = Record(30, {}, bare.string(), false);
    EXPECT_EQ(silent.status, 0) << silent.log;
    EXPECT_NE(silent.log.find("frames 30"), std::string::npos) << silent.log;
}

}  // namespace
