// The last minute of play, for rewinding: the input of every frame and a
// snapshot of the machine every SnapshotInterval frames. A whole snapshot
// (a keyframe) starts every group of KeyframeEvery; the others keep their
// RamPlane as the words that differ from their keyframe's. Any frame of the
// window is reached by restoring the snapshot at or before it and running
// the frames between on their recorded input.
#ifndef VELBOR_CONTROL_REWIND_RING_H
#define VELBOR_CONTROL_REWIND_RING_H

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "control/machine_state.h"

namespace emu {

class RewindRing {
  public:
    static constexpr std::int64_t SnapshotInterval = 16;
    static constexpr std::size_t KeyframeEvery = 8;

    explicit RewindRing(std::int64_t windowFrames = 60 * 60);

    // Whether the frame about to run wants a snapshot of the state it starts from.
    bool WantsSnapshot(std::int64_t frame) const;
    // The RamPlane's 256-byte pages the CPU can write (the others, ROM, are
    // never compared); all of them until set.
    using Pages = std::bitset<256>;
    void SetWritablePages(const Pages& pages) { writable_ = pages; }

    // Frame frame is about to run on input; when a snapshot is due, from the
    // state of fields and the RamPlane ram (else fields is nullptr). A frame
    // that does not follow the last kept one starts the ring afresh.
    void Keep(std::int64_t frame, std::uint16_t input, const MachineFields* fields,
              const std::uint8_t* ram);

    // The earliest frame the ring can go back to, and whether frame is in reach.
    std::int64_t Earliest() const;
    bool Reaches(std::int64_t frame) const;
    // The state of the newest snapshot at or before frame into state; returns
    // its frame. frame must be in reach.
    std::int64_t Restore(std::int64_t frame, MachineState& state) const;
    // The input frame ran on; frame must be in reach and before the last kept.
    std::uint16_t InputAt(std::int64_t frame) const;
    // Forgets every frame from frame on: play goes on from there.
    void Truncate(std::int64_t frame);

    // Bytes held by the snapshots and the input.
    std::size_t MemoryBytes() const;

  private:
    struct Snapshot {
        std::int64_t frame;
        std::shared_ptr<const MachineState> keyframe;  // whole, shared with its group
        MachineFields fields;
        std::vector<std::uint64_t> ramDelta;  // (word index, xor) pairs against keyframe
        std::size_t groupIndex;               // 0 for the keyframe itself
    };

    std::int64_t window_;
    std::deque<Snapshot> snapshots_;
    std::deque<std::uint16_t> inputs_;  // of frames inputStart_ ..
    std::int64_t inputStart_ = 0;
    Pages writable_ = Pages().set();
};

}  // namespace emu

#endif
