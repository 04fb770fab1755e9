// The board's sound generator: three wavetable voices read from a 256 x 4-bit
// waveform PROM, summed at 96 kHz and AC-coupled to the amplifier. The CPU
// drives it only through registers at 0x5040-0x505F and the enable at 0x5001,
// which the generator takes from the RamPlane once a frame.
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
};
using Voices = std::array<Voice, VoiceCount>;

// Advances every voice by levels.size() samples and writes the board's
// output level (0-675) of each sample. A voice whose frequency or volume is
// zero adds nothing.
void MixVoices(Voices& voices, const WaveformProm& prom, std::span<std::uint16_t> levels);

// The voices as the generator holds them between frames.
const Voices& SoundVoices();

// Takes the frequencies, waveforms and volumes from the RamPlane; an
// accumulator whose registers the CPU changed since the last frame takes the
// value written.
void LoadSoundRegisters();

// One frame: the registers from the RamPlane, the voices mixed (silence while
// the enable bit is clear), the DC level removed and the result scaled to
// 16-bit samples.
void GenerateSoundFrame(const WaveformProm& prom, SoundFrame& samples);

// Accumulators, the registers last seen and the coupling filter back to
// their power-on state (all zero).
void ResetSoundGenerator();

}  // namespace pacmanhw

#endif
