// The waveform PROM of a game's ROM set: the optional file 82s126.1m, looked
// for in every folder the driver's single ROM files come from. Without it the
// board is silent; its absence is never an error of the ROM set, but each
// run's start notes it in one line.
#ifndef VELBOR_CONTROL_WAVEFORM_PROM_H
#define VELBOR_CONTROL_WAVEFORM_PROM_H

#include <optional>
#include <string>
#include <vector>

#include "drivers/game_driver.h"
#include "hardware/sound_generator.h"
#include "platform/file_system.h"

namespace emu {

// The ROM paths looked at, in order: the driver's own folder first, then the
// folders it takes graphics from.
std::vector<std::string> WaveformPromPaths(const drivers::GameDriver& driver);

// The first of those files that can be read; a shorter file loads what it
// holds and the rest stays 0. Nothing when none can be read.
std::optional<pacmanhw::WaveformProm> FindWaveformProm(const platform::FileSystem& files,
                                                       const drivers::GameDriver& driver);

// Why a game whose set is found has no sound: "FILE not found" naming each
// place looked at ("A or B not found"), or "FILE: why" for one that is there
// but cannot be read. Empty when the PROM is read, or the set is not found.
std::string WaveformPromAbsence(const platform::FileSystem& files,
                                const drivers::GameDriver& driver);

}  // namespace emu

#endif
