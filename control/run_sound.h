// The sound of a run (Machine's StartRunSound, PlayFrameSound, EndRunSound):
// the waveform PROM found at its start, one frame of samples generated and
// queued at every frame's end while sound is wanted, and the output closed at
// its end. Sound is wanted when an output and the PROM are there and the
// output takes the frames as they come: a recorder always, a speaker only on
// a throttled run that draws every frame. The output opens on the first
// wanted frame; when it cannot, the rest of the run is silent.
#ifndef VELBOR_CONTROL_RUN_SOUND_H
#define VELBOR_CONTROL_RUN_SOUND_H

#include <optional>

#include "hardware/sound_generator.h"

namespace emu {

struct RunSound {
    std::optional<pacmanhw::WaveformProm> prom;
    bool opened = false;
    bool refused = false;  // the output could not open
    pacmanhw::SoundFrame samples{};
};

}  // namespace emu

#endif
