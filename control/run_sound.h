// The sound of a run: the waveform PROM found at its start, one frame of
// samples generated and queued at every frame's end while sound is wanted,
// and the output closed at its end.
#ifndef VELBOR_CONTROL_RUN_SOUND_H
#define VELBOR_CONTROL_RUN_SOUND_H

#include "drivers/game_driver.h"

namespace emu {

// Resets the generator and, when an audio output is installed, looks for the
// driver's waveform PROM.
void StartRunSound(const drivers::GameDriver& driver);

// Sound is wanted when an output and the PROM are there and the output takes
// the frames as they come: a recorder always, a speaker only on a throttled
// run that draws every frame. The output opens on the first wanted frame;
// when it cannot, the rest of the run is silent.
void PlayFrameSound();

void EndRunSound();

}  // namespace emu

#endif
