// The desktop's play controls on the machine: the rewind ring fed at every
// frame's start, and a rewind step.
#include <algorithm>

#include "control/machine.h"

namespace emu {

void Machine::EnableRewind(bool on) {
    if (!on) {
        rewind_.reset();
        rewindScratch_.reset();
        return;
    }
    if (rewind_) return;
    rewind_ = std::make_unique<RewindRing>();
    rewindScratch_ = std::make_unique<MachineState>();
    if (run_.Phase == RunPhase::Running) rewind_->SetWritablePages(WritablePages());
}

// The pages of the RamPlane the CPU can change: those not wholly ROM.
RewindRing::Pages Machine::WritablePages() const {
    RewindRing::Pages pages;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const std::uint8_t* access =
            board_->MachineMemory.data() + pacmanhw::AccessPlaneBase + 256 * page;
        pages[page] =
            !std::all_of(access, access + 256, [](std::uint8_t a) { return a == AccessRom; });
    }
    return pages;
}

// At a frame's start, its input already taken: kept, with the state it
// starts from when the ring wants a snapshot. Nothing while recordings run,
// which a rewind would break.
void Machine::KeepForRewind(std::uint16_t input) {
    if (recording_ || player_) return;
    const std::int64_t frame = run_.FramesCompleted;
    if (!rewind_->WantsSnapshot(frame)) {
        rewind_->Keep(frame, input, nullptr, nullptr);
        return;
    }
    CaptureFields(*rewindScratch_);
    rewind_->Keep(frame, input, rewindScratch_.get(),
                  board_->MachineMemory.data() + pacmanhw::RamPlaneBase);
}

// The state before the last frame ran: the snapshot before it restored and
// the frames between run again on their input, without picture or sound;
// then its picture is drawn whole.
bool Machine::RewindStep() {
    if (!rewind_ || recording_ || player_) return false;
    const std::int64_t target = run_.FramesCompleted - 1;
    if (!rewind_->Reaches(target)) return false;
    rewind_->Restore(target, *rewindScratch_);
    RestoreState(*rewindScratch_);
    replaying_ = true;
    while (run_.FramesCompleted < target) {
        board_->Input = InputOfBits(rewind_->InputAt(run_.FramesCompleted));
        RunFrameSteps(false);
    }
    replaying_ = false;
    rewind_->Truncate(target);
    DrawPicture();
    return true;
}

}  // namespace emu
