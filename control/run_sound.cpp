#include "control/run_sound.h"

#include "control/machine.h"
#include "control/waveform_prom.h"

namespace emu {

bool Machine::SoundWanted() const {
    const platform::AudioOutput* audio = services_.audio;
    if (audio == nullptr || !sound_.prom || sound_.refused) return false;
    if (controls_.FastForward || controls_.Rewinding) return false;
    return !audio->RealTime() || (settings_.Throttle && !settings_.SkipFrame);
}

void Machine::StartRunSound(const drivers::GameDriver& driver) {
    board_->Sound = {};
    sound_.opened = sound_.refused = false;
    sound_.prom = FindWaveformProm(*services_.files, driver);
    // The set is complete without it; the silence is noted once a run.
    if (!sound_.prom && services_.messages)
        services_.messages->Note("no sound: " + WaveformPromAbsence(*services_.files, driver));
}

void Machine::PlayFrameSound() {
    platform::AudioOutput* audio = services_.audio;
    if (!SoundWanted()) return;
    if (!sound_.opened) {
        sound_.opened = audio->Open(pacmanhw::SoundSampleRate);
        sound_.refused = !sound_.opened;
        if (sound_.refused) return;
    }
    board_->GenerateSoundFrame(*sound_.prom, sound_.samples);
    audio->Queue(sound_.samples.data(), static_cast<int>(sound_.samples.size()));
}

void Machine::EndRunSound() {
    if (sound_.opened) services_.audio->Close();
    sound_.opened = false;
}

}  // namespace emu
