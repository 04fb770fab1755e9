// The board's sound generator: three wavetable voices read from a 256 x 4-bit
// waveform PROM, summed at 96 kHz and AC-coupled to the amplifier. The CPU
// drives it only through registers at 0x5040-0x505F and the enable at 0x5001,
// which the generator takes from the RamPlane once a frame (Board's
// LoadSoundRegisters and GenerateSoundFrame).
#ifndef VELBOR_HARDWARE_SOUND_GENERATOR_H
#define VELBOR_HARDWARE_SOUND_GENERATOR_H

#include <array>
#include <cstdint>
#include <span>

namespace pacmanhw {

constexpr int SoundSampleRate = 96'000;      // the 3.072 MHz CPU clock divided by 32
constexpr int SoundSamplesPerFrame = 1'600;  // per 51,200-cycle frame
constexpr int VoiceCount = 3;
constexpr std::uint32_t AccumulatorMask = 0xFFFFF;  // 20 bits

constexpr std::uint16_t SoundRegisters = 0x5040;  // through 0x505F, low nibbles only
constexpr std::uint16_t SoundEnableLatch = 0x5001;

constexpr std::size_t WaveformPromSize = 256;  // eight waveforms of 32 four-bit samples
using WaveformProm = std::array<std::uint8_t, WaveformPromSize>;
using SoundFrame = std::array<std::int16_t, SoundSamplesPerFrame>;

struct Voice {
    std::uint32_t Accumulator = 0;  // 20 bits
    std::uint32_t Frequency = 0;    // 20 bits
    std::uint8_t Waveform = 0;      // 0-7
    std::uint8_t Volume = 0;        // 0-15
    bool operator==(const Voice&) const = default;
};
using Voices = std::array<Voice, VoiceCount>;

// What the generator keeps between frames: the voices, the accumulator
// values last seen in the registers and the coupling filter's DC level; all
// zero at power-on.
struct SoundState {
    Voices voices{};
    std::array<std::uint32_t, VoiceCount> accumulatorWritten{};
    std::int32_t dcLevel = 0;  // in 1 / 2^8 of a level step
    bool operator==(const SoundState&) const = default;
};

// Advances every voice by levels.size() samples and writes the board's
// output level (0-675) of each sample. A voice whose frequency or volume is
// zero adds nothing; false when no voice added anything (every level 0).
bool MixVoices(Voices& voices, const WaveformProm& prom, std::span<std::uint16_t> levels);

}  // namespace pacmanhw

#endif
