// The sound generator's share of a frame: the board-test program's frames
// with their sound generated into a buffer, all three voices playing, against
// the same frames without sound.
#ifndef VELBOR_BENCH_FRAME_SOUND_COST_H
#define VELBOR_BENCH_FRAME_SOUND_COST_H

#include <atomic>
#include <cstdint>

namespace bench {

// Prints the two frame times and their ratio; returns the allocations made
// inside the frame loop with sound on.
long ReportSoundCost(std::int64_t frames, int repeat, const std::atomic<long>& allocations);

}  // namespace bench

#endif
