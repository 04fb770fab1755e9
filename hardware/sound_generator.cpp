#include "hardware/sound_generator.h"

#include <algorithm>

#include "hardware/board.h"

namespace pacmanhw {
namespace {

constexpr int WaveformLength = 32;
constexpr int WaveformShift = 15;  // the accumulator's top five bits pick the sample
constexpr int PhaseShift = 12;     // 20 bits moved to the top of 32

// Where each voice's registers lie. Voices 2 and 3 have no registers for
// bits 0-3 of their accumulator and frequency: those bits are always 0.
struct VoiceLayout {
    std::uint16_t Accumulator;
    std::uint16_t Frequency;
    int Nibbles;  // counted from the voice's lowest register bit
    int LowBit;
    std::uint16_t Waveform;
    std::uint16_t Volume;
};
constexpr std::array<VoiceLayout, VoiceCount> VoiceLayouts{{
    {0x5040, 0x5050, 5, 0, 0x5045, 0x5055},
    {0x5046, 0x5056, 4, 4, 0x504A, 0x505A},
    {0x504B, 0x505B, 4, 4, 0x504F, 0x505F},
}};

// The coupling capacitor as a first-order high-pass of about 3.7 Hz: the
// DC level follows the output with a time constant of 2^12 samples. Over a
// block of 16 samples, a 256th of that time constant, the level moves in a
// straight line, so the samples of a block are filtered side by side.
constexpr int DcShift = 12;
constexpr int DcBlockShift = 4;
constexpr int DcBlock = 1 << DcBlockShift;
constexpr int LevelFraction = 8;         // fixed-point bits of the filter
constexpr std::int32_t OutputGain = 48;  // 675 * 48 stays inside 16 bits

static_assert(LevelFraction == 8, "SoundState's DC level is kept in 1 / 2^8 steps");

std::uint32_t RegisterValue(Board& board, std::uint16_t first, int nibbles, int lowBit) {
    std::uint32_t value = 0;
    for (int n = 0; n < nibbles; ++n)
        value |=
            static_cast<std::uint32_t>(board.RamByte(static_cast<std::uint16_t>(first + n)) & 0x0F)
            << (lowBit + 4 * n);
    return value;
}

std::uint8_t Nibble(Board& board, std::uint16_t address) {
    return board.RamByte(address) & 0x0F;
}

// The DC level never leaves 0 .. 675 << LevelFraction, so a sample stays
// within +-675 * OutputGain. A sample is ((level << LevelFraction) - dc) *
// OutputGain >> LevelFraction, which is level * OutputGain plus the DC
// term -dc * OutputGain >> LevelFraction: the first part is a whole number
// of steps, so the shift rounds only the second. That term depends on the
// block alone and is worked out once for its 16 samples; the samples then take
// a multiply and an add each, in 16 bits.
void RemoveDc(std::int32_t& dcLevel, const std::uint16_t* levels, std::int16_t* samples) {
    std::int32_t dc = dcLevel;
    for (int first = 0; first < SoundSamplesPerFrame; first += DcBlock) {
        std::int32_t sum = 0;
        for (int i = 0; i < DcBlock; ++i) sum += levels[first + i];
        const std::int32_t move = ((sum << LevelFraction) - (dc << DcBlockShift)) >> DcShift;
        std::array<std::int16_t, DcBlock> dcTerm;
        for (int i = 0; i < DcBlock; ++i)
            dcTerm[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(
                (-(dc + ((move * i) >> DcBlockShift)) * OutputGain) >> LevelFraction);
        for (int i = 0; i < DcBlock; ++i)
            samples[first + i] = static_cast<std::int16_t>(levels[first + i] * OutputGain +
                                                           dcTerm[static_cast<std::size_t>(i)]);
        dc += move;
    }
    dcLevel = dc;
}

}  // namespace

bool MixVoices(Voices& voices, const WaveformProm& prom, std::span<std::uint16_t> levels) {
    std::fill(levels.begin(), levels.end(), 0);
    bool played = false;
    for (Voice& voice : voices) {
        const std::uint32_t volume = voice.Volume & 0x0F;
        if ((voice.Frequency & AccumulatorMask) == 0 || volume == 0) continue;
        played = true;
        std::array<std::uint16_t, WaveformLength> output;  // each PROM sample times the volume
        for (int s = 0; s < WaveformLength; ++s)
            output[static_cast<std::size_t>(s)] = static_cast<std::uint16_t>(
                (prom[static_cast<std::size_t>((voice.Waveform & 7) * WaveformLength + s)] & 0x0F) *
                volume);
        // The 20-bit accumulator in the top of a 32-bit word wraps by itself.
        const std::uint32_t step = (voice.Frequency & AccumulatorMask) << PhaseShift;
        std::uint32_t phase = (voice.Accumulator & AccumulatorMask) << PhaseShift;
        for (std::uint16_t& level : levels) {
            phase += step;
            level =
                static_cast<std::uint16_t>(level + output[phase >> (WaveformShift + PhaseShift)]);
        }
        voice.Accumulator = phase >> PhaseShift;
    }
    return played;
}

void Board::LoadSoundRegisters() {
    for (int v = 0; v < VoiceCount; ++v) {
        const VoiceLayout& layout = VoiceLayouts[static_cast<std::size_t>(v)];
        Voice& voice = Sound.voices[static_cast<std::size_t>(v)];
        const std::uint32_t written =
            RegisterValue(*this, layout.Accumulator, layout.Nibbles, layout.LowBit);
        auto& seen = Sound.accumulatorWritten[static_cast<std::size_t>(v)];
        if (written != seen) voice.Accumulator = seen = written;
        voice.Frequency = RegisterValue(*this, layout.Frequency, layout.Nibbles, layout.LowBit);
        voice.Waveform = Nibble(*this, layout.Waveform) & 7;
        voice.Volume = Nibble(*this, layout.Volume);
    }
}

void Board::GenerateSoundFrame(const WaveformProm& prom, SoundFrame& samples) {
    LoadSoundRegisters();
    std::array<std::uint16_t, SoundSamplesPerFrame> levels;
    // The voices run on whether or not the enable lets them be heard.
    const bool heard =
        MixVoices(Sound.voices, prom, levels) && (RamByte(SoundEnableLatch) & 1) != 0;
    if (!heard) {
        // Every level 0, and with the DC level at rest the filter gives silence.
        if (Sound.dcLevel == 0) {
            samples.fill(0);
            return;
        }
        levels.fill(0);
    }
    RemoveDc(Sound.dcLevel, levels.data(), samples.data());
}

}  // namespace pacmanhw
