// Machine: one board and one run of it, as an object that a front end steps a
// frame at a time. It holds the board, the run's flags, counters and CPU
// registers, the pacing, the options, the display mode, the key and pad
// state and the platform services it was given; nothing of a run lives
// outside it, so several machines can run side by side. Each part's member
// functions are defined in that part's own file (run_loop, keyboard, ...).
#ifndef VELBOR_CONTROL_MACHINE_H
#define VELBOR_CONTROL_MACHINE_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/display_modes.h"
#include "control/frame_pacing.h"
#include "control/gamepad_input.h"
#include "control/hiscore_store.h"
#include "control/input_recording.h"
#include "control/keyboard.h"
#include "control/machine_state.h"
#include "control/rewind_ring.h"
#include "control/rom_loader.h"
#include "control/run_loop.h"
#include "control/run_sound.h"
#include "control/services.h"
#include "drivers/game_driver.h"
#include "hardware/board.h"
#include "z80/z80.h"

namespace emu {

class Machine {
  public:
    // With a counter among the services, it is tested at once (InitFramePacing).
    explicit Machine(const Platform& services = {});
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // ---- platform services and options (services.cpp) ----
    void InstallPlatform(const Platform& services) { services_ = services; }
    const Platform& Services() const { return services_; }
    EmulatorSettings& Settings() { return settings_; }

    // ---- the run, stepped from outside (run_loop.cpp) ----
    // Clears and sets up the board, loads the ROM set, decodes the graphics
    // and resets the CPU; false (and the run stays idle) when the set is
    // missing, which has been reported.
    bool StartRun(const drivers::GameDriver& driver);
    // One emulated frame: the interrupt, the CPU's slice, the frame's key
    // releases, the first-draw gate, the hi-score restore, the picture and
    // the sound. No event pump and no wait: the front end does those.
    void RunFrame();
    // The run-end steps: sound closed, the hi-score stored, the picture hidden.
    void EndRun();
    // The desktop's run: StartRun, then frames with the pads polled, the
    // event pump and the throttle between them until a stop is requested,
    // then EndRun.
    void RunGame(const drivers::GameDriver& driver);
    // The one stop of the system (Esc, the menu, the loader): the run ends
    // at its next test and the menus go idle.
    void RequestStop();

    RunState& State() { return run_; }
    const RunState& State() const { return run_; }
    bool EmulationRunning() const { return run_.EmulationRunning; }
    bool StopRequested() const { return run_.StopRequested; }
    // Frames completed in the current or last run (not capped like FrameCount).
    std::int64_t FramesCompleted() const { return run_.FramesCompleted; }
    RunEnd LastRunEnd() const { return run_.LastRunEnd; }
    const std::uint8_t* RamPlane() const { return &board_->MachineMemory[pacmanhw::RamPlaneBase]; }
    pacmanhw::Board& Board() { return *board_; }
    const pacmanhw::Board& Board() const { return *board_; }
    Z80Registers& Registers() { return registers_; }
    // The driver of the current (or last) run.
    const drivers::GameDriver& CurrentDriver() const { return *driver_; }

    // ---- the machine's state (machine_state.cpp) ----
    // The state in memory: no allocation, a copy of the RamPlane and the rest.
    void CaptureState(MachineState& state) const;
    // All but the RamPlane.
    void CaptureFields(MachineFields& state) const;
    void RestoreState(const MachineState& state);
    // The game and ROM set of the current run, which a state file names.
    StateOwner StateOwnerOfRun() const;
    // The state as a file's bytes; LoadState takes such bytes, and refuses
    // them (leaving the machine untouched) unless they are a whole state of
    // this run's game and ROM set.
    std::vector<std::uint8_t> SaveState() const;
    std::optional<StateRefusal> LoadState(std::span<const std::uint8_t> bytes);

    // ---- recordings of the input (input_recording.cpp) ----
    // Records from the next frame on: called right after StartRun, so that a
    // recording starts at power-on.
    void StartRecording();
    bool Recording() const { return recording_.has_value(); }
    // The recording as a file's bytes; nothing more is recorded.
    std::vector<std::uint8_t> FinishRecording();
    // Plays a recording from the next frame on (right after StartRun): each
    // frame's input comes from it, the keys have no effect until it ends.
    std::optional<StateRefusal> StartPlayback(std::span<const std::uint8_t> bytes);
    bool Playing() const { return player_.has_value(); }
    // For the desktop, whose runs start from the menus: every run from now
    // on is recorded, or the next run plays bytes back (a refused recording
    // is reported and the run goes on with the keys).
    void RecordRuns(bool on) { recordRuns_ = on; }
    void PlayNextRun(std::vector<std::uint8_t> bytes) { playNext_ = std::move(bytes); }

    // ---- the desktop's play controls (play_controls.cpp) ----
    // Rewind keeps the last minute of play while on; it is off while a
    // recording is made or played.
    void EnableRewind(bool on);
    // One frame back, its picture drawn; false when rewind is off or the
    // ring's start is reached.
    bool RewindStep();
    std::size_t RewindMemory() const { return rewind_ ? rewind_->MemoryBytes() : 0; }
    // What RunGame does between its pumps: while rewinding it steps back a
    // frame each slot; while paused it runs a frame only when one is asked
    // for; fast-forward runs unthrottled and silent.
    PlayControls& Controls() { return controls_; }

    // ---- the main window's commands (commands.cpp) ----
    void StartGame(std::int16_t index);  // Play item index; returns when the run has ended
    void StopEmulationCommand();
    void ResetGameCommand();
    void FullScreenCommand();
    void HelpContentsCommand();
    // The main window is being closed: stops the run and stores its hi-score
    // when the restore has happened. The caller then ends the program at once.
    void MainWindowClosing();
    // Enter while no game is on screen asks for the first game; the front
    // end starts it once the key's event has been handled, never inside it.
    std::optional<std::int16_t> TakeStartRequest();

    // ---- keys (keyboard.cpp) ----
    void HandleKeyDown(std::int16_t keyCode, std::int16_t shift);
    void HandleKeyUp(std::int16_t keyCode, std::int16_t shift);
    void ReleaseHeldKeys();
    void EndKeyFrame();
    // The virtual-key codes that work a game key from now on, in place of
    // those it had (at most MaxCodesPerKey are kept; none leaves it unbound).
    void BindKey(GameKey key, std::span<const std::int16_t> codes);
    const KeyCodes& BoundCodes(GameKey key) const { return keyCodes_[RowOf(key).flag]; }

    // ---- DIP switches ----
    // The switch byte a game's runs start with from its next StartRun on; a
    // game never set starts with pacmanhw::DefaultDipSwitches.
    void SetDipSwitches(std::string_view moduleName, std::uint8_t value) {
        dipSwitches_.insert_or_assign(std::string(moduleName), value);
    }
    std::uint8_t DipSwitchesOf(std::string_view moduleName) const {
        const auto found = dipSwitches_.find(moduleName);
        return found == dipSwitches_.end() ? pacmanhw::DefaultDipSwitches : found->second;
    }

    // ---- pads (gamepad_input.cpp) ----
    void InstallGamepads(platform::Gamepads* pads, StickWays ways);
    void PollGamepads();
    void ApplyPadState(const platform::PadState& held);
    void ForgetPadPresses();

    // ---- display modes (display_modes.cpp) ----
    void ToggleFullScreen();
    void LayoutDisplay();
    std::int16_t FullScreen() const { return display_.Mode; }
    void FollowScanLineSetting();
    void SetViewScale(int scale);
    int ViewScale() const { return display_.Scale; }

    // ---- frame pacing (frame_pacing.cpp) ----
    void InitFramePacing();
    bool PacingAvailable() const { return pacing_.PacingAvailable; }
    FramePacing& Pacing() { return pacing_; }
    void StartFrameSlot();
    void ThrottleWait();

    // ---- hi-scores (hiscore_store.cpp) ----
    void RestoreHiScores(const drivers::GameDriver& driver);
    void StoreHiScores(const drivers::GameDriver& driver);
    bool HiScoreStoreFailed() const { return store_.failed; }

    // ---- ROM sets and memory (rom_loader.cpp, machine_setup.cpp) ----
    bool LoadRomSet(const drivers::GameDriver& driver);
    void FillMemory(std::int32_t start, std::int32_t count, std::uint8_t value);
    void SetupMachine(const drivers::GameDriver& driver);

    // ---- sound (run_sound.cpp) ----
    void StartRunSound(const drivers::GameDriver& driver);
    void PlayFrameSound();
    void EndRunSound();

  private:
    bool PrepareMachine(const drivers::GameDriver& driver);
    void ResetBoard();
    void DrawFrame();
    void DrawPicture();
    void RunFrameSteps(bool present);
    void KeepForRewind(std::uint16_t input);
    RewindRing::Pages WritablePages() const;
    void NoteStore(std::optional<platform::StoreFailure> failure);
    void TakeRecordedInput();
    void EndFinishedPlayback();
    void StartRunRecording();
    bool PressKey(std::int16_t code);
    void ReleaseKey(std::int16_t code);
    void ReleaseFlag(std::size_t flag);
    bool SoundWanted() const;
    std::int64_t SlotTicks() const;

    Platform services_;
    EmulatorSettings settings_;
    RunState run_;
    Z80Registers registers_{};
    std::unique_ptr<pacmanhw::Board> board_;
    const drivers::GameDriver* driver_;
    FramePacing pacing_;
    KeyboardState keys_;
    KeyCodeMap keyCodes_ = DefaultKeyCodes;
    std::map<std::string, std::uint8_t, std::less<>> dipSwitches_;
    GamepadState pads_;
    DisplayMode display_;
    StoreOutcome store_;
    RunSound sound_;
    std::optional<std::int16_t> startRequest_;
    Sha256Digest romSetDigest_{};  // of the RomPlane as the set loaded it
    std::optional<InputRecording> recording_;
    std::optional<InputPlayer> player_;
    PlayControls controls_;
    std::unique_ptr<RewindRing> rewind_;
    std::unique_ptr<MachineState> rewindScratch_;
    bool replaying_ = false;  // a rewind step runs frames again
    bool recordRuns_ = false;
    std::optional<std::vector<std::uint8_t>> playNext_;
};

}  // namespace emu

#endif
