// The sound generator's share of a frame: the board-test program's frames
// with their sound generated into a buffer, all three voices playing, against
// the same frames without sound. And what recording a WAV file costs a whole
// run of the headless program.
#ifndef VELBOR_BENCH_FRAME_SOUND_COST_H
#define VELBOR_BENCH_FRAME_SOUND_COST_H

#include <atomic>
#include <cstdint>

namespace bench {

// Prints the two frame times and their ratio; returns the allocations made
// inside the frame loop with sound on.
long ReportSoundCost(std::int64_t frames, int repeat, const std::atomic<long>& allocations);

// Runs `velbor --headless --game boardtest --frames N` in pairs, interleaved:
// without --wav, then with it, each timed from the program's start to its
// exit. Once untouched (no voice plays) and once with a coin every 14 frames
// (voice 1 chirps throughout). Prints every pair and the median and range of
// the ratios; returns false when a run failed or its file is not whole.
bool ReportWavCost(std::int64_t frames, int pairs);

}  // namespace bench

#endif
