// The sound generator against values worked out by hand from the board's
// documentation: PROM lookup, accumulator arithmetic, register nibbles, the
// enable bit and the coupling filter.
#include "hardware/sound_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "hardware/board.h"

namespace {

constexpr int Square = 1, Ramp = 3, Level15 = 7;

// Waveform 1 a square (0 then 15), 3 a ramp of 0-15 twice, 7 all 15; the
// others 0. Bits 4-7 are set everywhere: only the low nibble counts.
pacmanhw::WaveformProm TestProm() {
    pacmanhw::WaveformProm prom{};
    prom.fill(0xF0);
    for (int s = 0; s < 32; ++s) {
        prom[32 * Square + s] = static_cast<std::uint8_t>(0xA0 | (s < 16 ? 0 : 15));
        prom[32 * Ramp + s] = static_cast<std::uint8_t>(0x50 | (s % 16));
        prom[32 * Level15 + s] = 0xFF;
    }
    return prom;
}

int RisingEdges(const std::vector<std::uint16_t>& levels) {
    int edges = 0;
    for (std::size_t i = 1; i < levels.size(); ++i) edges += levels[i - 1] == 0 && levels[i] != 0;
    return edges;
}

// A board of its own (on the heap: a board is too large for the stack).
class SoundGenerator : public ::testing::Test {
  protected:
    // The sound registers and the generator back at their power-on state.
    void Reset() {
        for (int a = 0x5000; a < 0x5100; ++a) RamByte(static_cast<std::uint16_t>(a)) = 0;
        board.Sound = {};
    }

    std::uint8_t& RamByte(std::uint16_t address) { return board.RamByte(address); }
    const pacmanhw::Voices& Voices() const { return board.Sound.voices; }

    // Writes value's nibbles from address on, each with a junk high nibble.
    void WriteNibbles(std::uint16_t address, std::uint32_t value, int nibbles) {
        for (int n = 0; n < nibbles; ++n)
            RamByte(static_cast<std::uint16_t>(address + n)) =
                static_cast<std::uint8_t>(0xB0 | ((value >> (4 * n)) & 0x0F));
    }

    // Voice 1 at frequency f, waveform w, volume v, sound enabled.
    void PlayVoice1(std::uint32_t f, int w, int v) {
        WriteNibbles(0x5050, f, 5);
        RamByte(0x5045) = static_cast<std::uint8_t>(w);
        RamByte(0x5055) = static_cast<std::uint8_t>(v);
        RamByte(pacmanhw::SoundEnableLatch) = 1;
    }

    std::vector<std::int16_t> Frames(int count) {
        std::vector<std::int16_t> out;
        pacmanhw::SoundFrame frame;
        for (int f = 0; f < count; ++f) {
            board.GenerateSoundFrame(prom_, frame);
            out.insert(out.end(), frame.begin(), frame.end());
        }
        return out;
    }

    std::unique_ptr<pacmanhw::Board> boardObject = std::make_unique<pacmanhw::Board>();
    pacmanhw::Board& board = *boardObject;
    pacmanhw::WaveformProm prom_ = TestProm();
};

// F = 0x18000 steps 1.5 PROM samples a sample: indexes 3, 6, ..., 30, then
// the accumulator passes 2^20 and wraps to 0x08000, index 1.
TEST_F(SoundGenerator, OneVoiceGivesTheSampleSequenceWorkedOutByHand) {
    pacmanhw::Voices voices{};
    voices[0] = {0, 0x18000, Ramp, 7};
    std::vector<std::uint16_t> levels(12);
    pacmanhw::MixVoices(voices, prom_, levels);
    const std::vector<std::uint16_t> expected{21, 42, 63, 84, 105, 14, 35, 56, 77, 98, 7, 28};
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(voices[0].Accumulator, 0x20000U) << "12 * 0x18000 mod 2^20";
}

TEST_F(SoundGenerator, TheAccumulatorWrapsAt2To20) {
    pacmanhw::Voices voices{};
    voices[0] = {0xFFFFF, 1, Square, 1};
    std::vector<std::uint16_t> levels(1);
    pacmanhw::MixVoices(voices, prom_, levels);
    EXPECT_EQ(voices[0].Accumulator, 0U);
    EXPECT_EQ(levels[0], 0) << "index 0 of the square, not index 31";
}

TEST_F(SoundGenerator, ThreeVoicesAddUpAndASilentVoiceAddsNothing) {
    pacmanhw::Voices voices{};
    voices[0] = {0, 0x8000, Level15, 15};   // 225
    voices[1] = {0, 0x8000, Ramp, 2};       // 2, 4, 6
    voices[2] = {0x10000, 0, Level15, 15};  // frequency 0: nothing
    std::vector<std::uint16_t> levels(3);
    EXPECT_TRUE(pacmanhw::MixVoices(voices, prom_, levels));
    EXPECT_EQ(levels, (std::vector<std::uint16_t>{227, 229, 231}));
    voices = {};
    voices[0] = {0, 0x8000, Level15, 0};  // volume 0: nothing
    EXPECT_FALSE(pacmanhw::MixVoices(voices, prom_, levels)) << "no voice played";
    EXPECT_EQ(levels, (std::vector<std::uint16_t>{0, 0, 0}));
}

// 10,923 * 96,000 / 2^20 = 1,000.03 Hz; voice 2 takes 10,928 (bits 4-19).
TEST_F(SoundGenerator, FrequencyRegister10923IsAThousandHertz) {
    for (int voice = 0; voice < 3; ++voice) {
        pacmanhw::Voices voices{};
        voices[static_cast<std::size_t>(voice)] = {0, voice == 0 ? 10923U : 10928U, Square, 15};
        std::vector<std::uint16_t> levels(pacmanhw::SoundSampleRate);
        pacmanhw::MixVoices(voices, prom_, levels);
        EXPECT_EQ(RisingEdges(levels), 1000) << "voice " << voice + 1;
    }
}

TEST_F(SoundGenerator, ThroughTheRegistersATonesPitchSurvivesTheFilter) {
    PlayVoice1(10923, Square, 15);
    const std::vector<std::int16_t> second = Frames(60);
    int upward = 0;
    for (std::size_t i = 1; i < second.size(); ++i) upward += second[i - 1] < 0 && second[i] >= 0;
    EXPECT_GE(upward, 999);
    EXPECT_LE(upward, 1000);
}

// Each case writes one register group with junk in bits 4-7 and reads the
// voice back: five nibbles for voice 1, four at bits 4-19 for voices 2 and 3.
TEST_F(SoundGenerator, RegisterNibblesLandInTheirBitsAndHighNibblesAreIgnored) {
    const struct {
        std::uint16_t address;
        int nibbles, voice;
        std::uint32_t pacmanhw::Voice::*field;
        std::uint32_t expected;
    } cases[] = {
        {0x5050, 5, 0, &pacmanhw::Voice::Frequency, 0x54321},
        {0x5056, 4, 1, &pacmanhw::Voice::Frequency, 0x43210},
        {0x505B, 4, 2, &pacmanhw::Voice::Frequency, 0x43210},
        {0x5040, 5, 0, &pacmanhw::Voice::Accumulator, 0x54321},
        {0x5046, 4, 1, &pacmanhw::Voice::Accumulator, 0x43210},
        {0x504B, 4, 2, &pacmanhw::Voice::Accumulator, 0x43210},
    };
    for (const auto& c : cases) {
        Reset();
        WriteNibbles(c.address, 0x54321, c.nibbles);
        board.LoadSoundRegisters();
        EXPECT_EQ(Voices()[static_cast<std::size_t>(c.voice)].*c.field, c.expected)
            << std::hex << c.address;
    }
    const struct {
        std::uint16_t waveform, volume;
    } places[] = {{0x5045, 0x5055}, {0x504A, 0x505A}, {0x504F, 0x505F}};
    for (std::size_t v = 0; v < 3; ++v) {
        RamByte(places[v].waveform) = 0xFD;  // bits 0-2: 5
        RamByte(places[v].volume) = 0xA7;
        board.LoadSoundRegisters();
        EXPECT_EQ(Voices()[v].Waveform, 5) << v;
        EXPECT_EQ(Voices()[v].Volume, 7) << v;
    }
}

// The accumulator runs on between frames; only a CPU write sets it.
TEST_F(SoundGenerator, AnAccumulatorTakesTheCpusValueOnlyWhenItsRegistersChange) {
    PlayVoice1(0x100, Square, 15);
    Frames(1);
    EXPECT_EQ(Voices()[0].Accumulator, 1600U * 0x100);
    Frames(1);
    EXPECT_EQ(Voices()[0].Accumulator, 3200U * 0x100);
    WriteNibbles(0x5040, 0x12345, 5);
    Frames(1);
    EXPECT_EQ(Voices()[0].Accumulator, 0x12345U + 1600U * 0x100);
}

TEST_F(SoundGenerator, EnableOffIsSilence) {
    PlayVoice1(10923, Level15, 15);
    RamByte(pacmanhw::SoundEnableLatch) = 0xFE;  // only bit 0 counts
    const auto silent = Frames(3);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_EQ(Voices()[0].Accumulator, 3U * 1600 * 10923 % (1U << 20)) << "the voice ran on";
    RamByte(pacmanhw::SoundEnableLatch) = 1;
    const auto heard = Frames(1);
    EXPECT_GT(heard.front(), 10000);
}

// A constant level is all DC: it starts at full size and the filter takes it
// away within a second, as the coupling capacitor does; a square tone ends up
// centred on zero.
TEST_F(SoundGenerator, TheDcLevelIsRemoved) {
    PlayVoice1(0x8000, Level15, 15);
    const auto steady = Frames(60);
    EXPECT_EQ(steady.front(), 225 * 48) << "the whole step passes at once";
    EXPECT_LT(std::abs(steady.back()), 50);
    EXPECT_TRUE(std::is_sorted(steady.rbegin(), steady.rend())) << "a decay";
    int largestStep = 0;
    for (std::size_t i = 1; i < steady.size(); ++i)
        largestStep = std::max(largestStep, steady[i - 1] - steady[i]);
    EXPECT_LE(largestStep, 3) << "a smooth decay, without steps";

    // The voice stops: what the filter still holds drains away, down to silence.
    RamByte(0x5055) = 0;
    const auto after = Frames(30);
    EXPECT_LT(after.front(), -225 * 48 / 20) << "the DC level shows as soon as the level drops";
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end())) << "a decay back to 0";
    EXPECT_EQ(after.back(), 0);
    EXPECT_EQ(board.Sound.dcLevel, 0) << "the filter at rest";

    Reset();
    PlayVoice1(10923, Square, 15);
    const auto tone = Frames(60);
    long long sum = 0;
    for (std::size_t i = tone.size() - 1536; i < tone.size(); ++i) sum += tone[i];  // 16 periods
    EXPECT_LT(std::abs(sum / 1536), 100);
    const auto [low, high] = std::minmax_element(tone.end() - 1600, tone.end());
    EXPECT_NEAR(*high, 225 * 48 / 2, 300);
    EXPECT_NEAR(*low, -225 * 48 / 2, 300);
}

}  // namespace
