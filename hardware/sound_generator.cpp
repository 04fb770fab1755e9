#include "hardware/sound_generator.h"

#include <algorithm>

#include "hardware/memory_planes.h"

namespace pacmanhw {
namespace {

constexpr int WaveformLength = 32;
constexpr int WaveformShift = 15;  // the accumulator's top five bits pick the sample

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
constexpr std::array<VoiceLayout, VoiceCount> Layout{{
    {0x5040, 0x5050, 5, 0, 0x5045, 0x5055},
    {0x5046, 0x5056, 4, 4, 0x504A, 0x505A},
    {0x504B, 0x505B, 4, 4, 0x504F, 0x505F},
}};

// The coupling capacitor as a first-order high-pass of about 3.7 Hz: the
// DC level follows the output with a time constant of 2^12 samples.
constexpr int DcShift = 12;
constexpr int LevelFraction = 16;        // fixed-point bits of the filter
constexpr std::int64_t OutputGain = 48;  // 675 * 48 stays inside 16 bits

struct SoundState {
    Voices voices{};
    std::array<std::uint32_t, VoiceCount> accumulatorWritten{};
    std::int64_t dcLevel = 0;  // in 1 / 2^LevelFraction of a level step
    std::array<std::uint16_t, SoundSamplesPerFrame> levels{};
};
SoundState State;

std::uint32_t RegisterValue(std::uint16_t first, int nibbles, int lowBit) {
    std::uint32_t value = 0;
    for (int n = 0; n < nibbles; ++n)
        value |= static_cast<std::uint32_t>(RamByte(static_cast<std::uint16_t>(first + n)) & 0x0F)
                 << (lowBit + 4 * n);
    return value;
}

std::uint8_t Nibble(std::uint16_t address) {
    return RamByte(address) & 0x0F;
}

std::int16_t RemoveDc(std::uint16_t level) {
    const std::int64_t input = static_cast<std::int64_t>(level) << LevelFraction;
    const std::int64_t output = input - State.dcLevel;
    State.dcLevel += output >> DcShift;
    return static_cast<std::int16_t>(
        std::clamp<std::int64_t>((output * OutputGain) >> LevelFraction, -32768, 32767));
}

}  // namespace

void MixVoices(Voices& voices, const WaveformProm& prom, std::span<std::uint16_t> levels) {
    std::fill(levels.begin(), levels.end(), 0);
    for (Voice& voice : voices) {
        if ((voice.Frequency & AccumulatorMask) == 0 || (voice.Volume & 0x0F) == 0) continue;
        const std::uint8_t* wave = &prom[(voice.Waveform & 7) * WaveformLength];
        const std::uint32_t frequency = voice.Frequency & AccumulatorMask;
        std::uint32_t accumulator = voice.Accumulator & AccumulatorMask;
        const auto volume = static_cast<std::uint16_t>(voice.Volume & 0x0F);
        for (std::uint16_t& level : levels) {
            accumulator = (accumulator + frequency) & AccumulatorMask;
            level = static_cast<std::uint16_t>(level + (wave[accumulator >> WaveformShift] & 0x0F) *
                                                           volume);
        }
        voice.Accumulator = accumulator;
    }
}

const Voices& SoundVoices() {
    return State.voices;
}

void LoadSoundRegisters() {
    for (int v = 0; v < VoiceCount; ++v) {
        const VoiceLayout& layout = Layout[static_cast<std::size_t>(v)];
        Voice& voice = State.voices[static_cast<std::size_t>(v)];
        const std::uint32_t written =
            RegisterValue(layout.Accumulator, layout.Nibbles, layout.LowBit);
        auto& seen = State.accumulatorWritten[static_cast<std::size_t>(v)];
        if (written != seen) voice.Accumulator = seen = written;
        voice.Frequency = RegisterValue(layout.Frequency, layout.Nibbles, layout.LowBit);
        voice.Waveform = Nibble(layout.Waveform) & 7;
        voice.Volume = Nibble(layout.Volume);
    }
}

void GenerateSoundFrame(const WaveformProm& prom, SoundFrame& samples) {
    LoadSoundRegisters();
    MixVoices(State.voices, prom, State.levels);
    if ((RamByte(SoundEnableLatch) & 1) == 0) State.levels.fill(0);
    std::transform(State.levels.begin(), State.levels.end(), samples.begin(), RemoveDc);
}

void ResetSoundGenerator() {
    State = SoundState{};
}

}  // namespace pacmanhw
