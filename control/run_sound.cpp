#include "control/run_sound.h"

#include <optional>

#include "control/services.h"
#include "control/waveform_prom.h"
#include "hardware/sound_generator.h"

namespace emu {
namespace {

struct RunSound {
    std::optional<pacmanhw::WaveformProm> prom;
    bool opened = false;
    bool refused = false;  // the output could not open
    pacmanhw::SoundFrame samples{};
};
RunSound Sound;

bool SoundWanted(const platform::AudioOutput* audio) {
    if (audio == nullptr || !Sound.prom || Sound.refused) return false;
    return !audio->RealTime() || (Settings().Throttle != 0 && Settings().SkipFrame == 0);
}

}  // namespace

void StartRunSound(const drivers::GameDriver& driver) {
    pacmanhw::ResetSoundGenerator();
    Sound.opened = Sound.refused = false;
    Sound.prom.reset();
    if (Services().audio != nullptr) Sound.prom = FindWaveformProm(driver);
}

void PlayFrameSound() {
    platform::AudioOutput* audio = Services().audio;
    if (!SoundWanted(audio)) return;
    if (!Sound.opened) {
        Sound.opened = audio->Open(pacmanhw::SoundSampleRate);
        Sound.refused = !Sound.opened;
        if (Sound.refused) return;
    }
    pacmanhw::GenerateSoundFrame(*Sound.prom, Sound.samples);
    audio->Queue(Sound.samples.data(), static_cast<int>(Sound.samples.size()));
}

void EndRunSound() {
    if (Sound.opened) Services().audio->Close();
    Sound.opened = false;
}

}  // namespace emu
