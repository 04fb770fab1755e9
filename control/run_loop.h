// The run's flags and counters: where a run stands and how the last one ended
// (Machine's StartRun, RunFrame, EndRun and RunGame, defined in run_loop.cpp).
#ifndef VELBOR_CONTROL_RUN_LOOP_H
#define VELBOR_CONTROL_RUN_LOOP_H

#include <cstdint>

namespace emu {

// How the last run ended.
enum class RunEnd { None, Stopped, MissingRomSet };

// Where the run stands: Starting covers the run-start steps, Ending the run-end steps.
enum class RunPhase { Idle, Starting, Running, Ending };

// The flags and counters of the running game. ScreenReady, InterruptEnable
// and InterruptVector belong to the board.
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
    bool operator==(const RunState&) const = default;
};

// The desktop's controls of how the run goes on.
struct PlayControls {
    bool Paused = false;
    bool AdvanceRequested = false;  // one frame while paused
    bool FastForward = false;       // unthrottled and silent
    bool Rewinding = false;         // stepping back a frame each slot
    bool operator==(const PlayControls&) const = default;
};

}  // namespace emu

#endif
