// The run: clears and sets up the board, loads the ROM set, decodes the
// graphics, resets the CPU, then runs frames until a stop is requested and
// ends the run with the hi-score store.
#include <memory>

#include "control/machine.h"
#include "drivers/modules.h"
#include "hardware/board.h"
#include "platform/cpu_core.h"

namespace emu {
namespace {

constexpr double CpuClock = 3'072'000.0;  // cycles per second
constexpr double FrameRate = 60.0;
constexpr std::uint16_t FirstDrawCell = 0x4040;  // the game writes FirstDrawMark here once set up
constexpr std::uint8_t FirstDrawMark = 0x3C;
constexpr std::uint16_t HiScoreSource = 0x4E88;
constexpr std::uint16_t HiScoreScreen = 0x43F4;
constexpr std::int32_t LastCountedFrame = 543;

}  // namespace

Machine::Machine(const Platform& services)
    : services_(services),
      board_(std::make_unique<pacmanhw::Board>()),
      driver_(&drivers::pacman::Driver) {
    if (services_.counter != nullptr) InitFramePacing();
}

// A fresh board for the driver, but for the keys held and the interrupt-enable
// latch, which survive between runs; then memory map, layout and ROM set.
// False when the set is incomplete.
bool Machine::PrepareMachine(const drivers::GameDriver& driver) {
    run_.FramesCompleted = 0;
    {
        const auto fresh = std::make_unique<pacmanhw::Board>();
        fresh->Input = board_->Input;
        fresh->Latches.InterruptEnable = board_->Latches.InterruptEnable;
        *board_ = *fresh;
    }
    board_->DipSwitches = DipSwitchesOf(driver.ModuleName);
    run_.EmulationRunning = true;
    driver_ = &driver;
    board_->UsePalettes(driver.Palette);
    SetupMachine(driver);
    if (LoadRomSet(driver)) return true;
    run_.EmulationRunning = false;
    services_.windows->Surface(0).Hide();
    return false;
}

// Decodes the graphics, resets the CPU and the per-run flags; SkipCount
// carries over from the last run.
void Machine::ResetBoard() {
    romSetDigest_ = Sha256({board_->MachineMemory.data() + pacmanhw::RomPlaneBase, 0x10000});
    board_->DecodeTiles();
    board_->DecodeSprites();
    FillMemory(0x4000, 0x2000, 0);  // the decoded graphics leave the RomPlane
    run_.HiScoreLoaded = false;
    run_.InterruptRequest = 0;
    run_.CycleBudget = 0;
    run_.FrameCount = 0;
    RESETZ80(&registers_);
    run_.CyclesPerFrame = static_cast<std::int32_t>(CpuClock / FrameRate);
    StartFrameSlot();
}

void Machine::DrawFrame() {
    ++run_.SkipCount;
    if (run_.SkipCount <= (settings_.SkipFrame ? 1 : 0)) return;
    DrawPicture();
    run_.SkipCount = 0;
}

void Machine::DrawPicture() {
    FollowScanLineSetting();
    platform::WindowSystem& windows = *services_.windows;
    platform::PictureSurface& surface = windows.Surface(FullScreen());
    board_->ComposeTiles();
    if (settings_.ScanLines && windows.WindowVisible(platform::Window::FullScreen))
        board_->RedrawScreenScanLines(surface);
    else
        board_->RedrawScreen(surface);
}

bool Machine::StartRun(const drivers::GameDriver& driver) {
    run_.Phase = RunPhase::Starting;
    recording_.reset();
    player_.reset();
    if (!PrepareMachine(driver)) {
        run_.Phase = RunPhase::Idle;
        run_.LastRunEnd = RunEnd::MissingRomSet;
        return false;
    }
    StartRunSound(driver);
    ResetBoard();
    if (rewind_) {
        *rewind_ = RewindRing();
        rewind_->SetWritablePages(WritablePages());
    }
    StartRunRecording();
    // A game is played on the pads alone for minutes on end.
    if (services_.screenSaver) services_.screenSaver->Inhibit("A game is running");
    run_.Phase = RunPhase::Running;
    return true;
}

void Machine::RunFrame() {
    RunFrameSteps(true);
}

// Without present, the frame's picture and sound are left out: a frame run
// again to reach a frame of the past.
void Machine::RunFrameSteps(bool present) {
    TakeRecordedInput();
    pacmanhw::Board& board = *board_;
    if (board.Latches.InterruptEnable != 0) run_.InterruptRequest |= Z80InterruptBit;
    run_.CycleBudget = run_.CyclesPerFrame;
    board.RunCpu(registers_, run_.CycleBudget, run_.InterruptRequest);
    EndKeyFrame();
    if (!board.ScreenReady && board.RamByte(FirstDrawCell) == FirstDrawMark)
        board.ScreenReady = true;
    if (!run_.HiScoreLoaded && run_.FrameCount == driver_->RestoreFrame) {
        RestoreHiScores(*driver_);
        run_.HiScoreLoaded = true;
        board.RefreshHiScoreDisplay(HiScoreSource, HiScoreScreen);
    }
    EndFinishedPlayback();  // after the restore, which may take the recording's bytes
    if (present) {
        DrawFrame();
        PlayFrameSound();
    }
    ++run_.FramesCompleted;
    if (run_.FrameCount <= LastCountedFrame) ++run_.FrameCount;
}

void Machine::EndRun() {
    run_.Phase = RunPhase::Ending;
    EndRunSound();
    EndKeyFrame();  // no tap of the last frame stays held after the run
    StoreHiScores(*driver_);
    run_.EmulationRunning = false;
    services_.windows->Surface(0).Hide();
    if (FullScreen() != 0) ToggleFullScreen();
    if (services_.screenSaver) services_.screenSaver->Release();
    run_.Phase = RunPhase::Idle;
    run_.LastRunEnd = RunEnd::Stopped;
}

void Machine::RunGame(const drivers::GameDriver& driver) {
    if (!StartRun(driver)) return;
    // The first frame always runs: a stop requested during the start ends the run after it.
    do {
        if (controls_.Rewinding && rewind_) {
            RewindStep();
        } else if (!controls_.Paused || controls_.AdvanceRequested) {
            RunFrame();
            controls_.AdvanceRequested = false;
        }
        PollGamepads();
        services_.windows->PumpEvents();
        const bool waiting = controls_.Paused || controls_.Rewinding;
        if ((settings_.Throttle && !controls_.FastForward) || waiting) ThrottleWait();
    } while (!run_.StopRequested);
    EndRun();
}

void Machine::RequestStop() {
    run_.StopRequested = true;
    platform::WindowSystem& windows = *services_.windows;
    windows.SetPlayItemsEnabled(true);
    windows.SetStopEmulationEnabled(false);
}

}  // namespace emu
