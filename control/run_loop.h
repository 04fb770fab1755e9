// RunGame and RunState: one game from its start to its stop, one CPU slice,
// draw and event pump per emulated frame.
#ifndef VELBOR_CONTROL_RUN_LOOP_H
#define VELBOR_CONTROL_RUN_LOOP_H

#include <cstdint>

#include "drivers/game_driver.h"

namespace emu {

// How the last run ended.
enum class RunEnd { None, Stopped, MissingRomSet };

// Where RunGame stands: Starting covers the run-start steps, Ending the run-end steps.
enum class RunPhase { Idle, Starting, Running, Ending };

// The flags and counters of the running game, process-wide. ScreenReady,
// InterruptEnable and InterruptVector belong to the board (hardware/board_state.h).
struct RunState {
    bool StopRequested = false;
    bool EmulationRunning = false;
    bool HiScoreLoaded = false;
    std::int32_t FrameCount = 0;  // stops at 544
    std::int16_t SkipCount = 0;   // frames since the last draw; survives between runs
    std::int32_t CyclesPerFrame = 0;
    std::int32_t CycleBudget = 0;
    std::uint32_t InterruptRequest = 0;

    RunPhase Phase = RunPhase::Idle;
    std::int64_t FramesCompleted = 0;  // frames whose CPU slice and drawing have run
    RunEnd LastRunEnd = RunEnd::None;
};

RunState& State();

// Returns when the run has ended: stopped, or refused for a missing ROM set.
void RunGame(const drivers::GameDriver& driver);

bool EmulationRunning();
bool StopRequested();

// For front ends and tests: frames completed in the current or last run (not
// capped like FrameCount), how the last run ended, and the 64 KiB RamPlane.
std::int64_t FramesCompleted();
RunEnd LastRunEnd();
const std::uint8_t* RamPlane();

// RunState, the CPU registers and the memory handlers as at program start.
void ResetRunLoop();

}  // namespace emu

#endif
