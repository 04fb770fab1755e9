#include "control/rewind_ring.h"

#include <algorithm>
#include <cstring>

namespace emu {
namespace {

constexpr std::size_t RamSize = 0x10000;
constexpr std::size_t PageSize = 256;  // pages are compared whole first: most never change

std::uint64_t Word(const std::uint8_t* ram, std::size_t index) {
    std::uint64_t word;
    std::memcpy(&word, ram + 8 * index, sizeof word);
    return word;
}

}  // namespace

RewindRing::RewindRing(std::int64_t windowFrames) : window_(windowFrames) {}

bool RewindRing::WantsSnapshot(std::int64_t frame) const {
    const bool follows = !inputs_.empty() && frame == inputStart_ + std::ssize(inputs_);
    return !follows || snapshots_.empty() || frame - snapshots_.back().frame >= SnapshotInterval;
}

void RewindRing::Keep(std::int64_t frame, std::uint16_t input, const MachineFields* fields,
                      const std::uint8_t* ram) {
    if (inputs_.empty() || frame != inputStart_ + std::ssize(inputs_)) {
        snapshots_.clear();
        inputs_.clear();
        inputStart_ = frame;
    }
    if (fields != nullptr) {
        Snapshot kept{frame, nullptr, *fields, {}, 0};
        if (snapshots_.empty() || snapshots_.back().groupIndex + 1 >= KeyframeEvery) {
            auto keyframe = std::make_shared<MachineState>();
            std::copy_n(ram, RamSize, keyframe->Ram.begin());
            kept.keyframe = std::move(keyframe);
        } else {
            kept.keyframe = snapshots_.back().keyframe;
            kept.groupIndex = snapshots_.back().groupIndex + 1;
            const std::uint8_t* key = kept.keyframe->Ram.data();
            kept.ramDelta.reserve(snapshots_.back().ramDelta.size() + 64);
            for (std::size_t page = 0; page < RamSize; page += PageSize) {
                if (!writable_.test(page / PageSize)) continue;
                if (std::memcmp(ram + page, key + page, PageSize) == 0) continue;
                for (std::size_t i = page / 8; i < (page + PageSize) / 8; ++i) {
                    const std::uint64_t difference = Word(ram, i) ^ Word(key, i);
                    if (difference == 0) continue;
                    kept.ramDelta.push_back(i);
                    kept.ramDelta.push_back(difference);
                }
            }
        }
        snapshots_.push_back(std::move(kept));
    }
    inputs_.push_back(input);
    // The oldest snapshot goes once the next one alone covers the window.
    while (snapshots_.size() > 1 && snapshots_[1].frame <= frame - window_) snapshots_.pop_front();
    const std::int64_t earliest = Earliest();
    while (!inputs_.empty() && inputStart_ < earliest) {
        inputs_.pop_front();
        ++inputStart_;
    }
}

std::int64_t RewindRing::Earliest() const {
    return snapshots_.empty() ? inputStart_ + std::ssize(inputs_) : snapshots_.front().frame;
}

bool RewindRing::Reaches(std::int64_t frame) const {
    return !snapshots_.empty() && frame >= Earliest() && frame <= inputStart_ + std::ssize(inputs_);
}

std::int64_t RewindRing::Restore(std::int64_t frame, MachineState& state) const {
    const auto after =
        std::upper_bound(snapshots_.begin(), snapshots_.end(), frame,
                         [](std::int64_t f, const Snapshot& s) { return f < s.frame; });
    const Snapshot& snapshot = *std::prev(after);
    static_cast<MachineFields&>(state) = snapshot.fields;
    state.Ram = snapshot.keyframe->Ram;
    for (std::size_t i = 0; i < snapshot.ramDelta.size(); i += 2) {
        const std::size_t at = 8 * static_cast<std::size_t>(snapshot.ramDelta[i]);
        const std::uint64_t word = Word(state.Ram.data(), at / 8) ^ snapshot.ramDelta[i + 1];
        std::memcpy(state.Ram.data() + at, &word, sizeof word);
    }
    return snapshot.frame;
}

std::uint16_t RewindRing::InputAt(std::int64_t frame) const {
    return inputs_[static_cast<std::size_t>(frame - inputStart_)];
}

void RewindRing::Truncate(std::int64_t frame) {
    while (!snapshots_.empty() && snapshots_.back().frame > frame) snapshots_.pop_back();
    if (frame < inputStart_) frame = inputStart_;
    while (inputStart_ + std::ssize(inputs_) > frame) inputs_.pop_back();
}

std::size_t RewindRing::MemoryBytes() const {
    std::size_t bytes = inputs_.size() * sizeof(std::uint16_t);
    const MachineState* counted = nullptr;
    for (const Snapshot& snapshot : snapshots_) {
        bytes += sizeof(Snapshot) + snapshot.ramDelta.capacity() * sizeof(std::uint64_t);
        if (snapshot.keyframe.get() != counted) bytes += sizeof(MachineState);
        counted = snapshot.keyframe.get();
    }
    return bytes;
}

}  // namespace emu
