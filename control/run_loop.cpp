// The run loop: clears and sets up the machine, loads the ROM set, decodes the
// graphics, resets the CPU, then runs frames until a stop is requested and ends
// the run with the hi-score store.
#include "control/run_loop.h"

#include "control/display_modes.h"
#include "control/frame_pacing.h"
#include "control/gamepad_input.h"
#include "control/hiscore_store.h"
#include "control/keyboard.h"
#include "control/machine_setup.h"
#include "control/rom_loader.h"
#include "control/run_sound.h"
#include "control/services.h"
#include "drivers/describe_driver.h"
#include "hardware/board_cpu.h"
#include "hardware/board_state.h"
#include "hardware/graphics_decoder.h"
#include "hardware/io_handlers.h"
#include "hardware/memory_planes.h"
#include "hardware/scanline_renderer.h"
#include "hardware/screen_renderer.h"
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

RunState Run;
Z80Registers Registers;
MemoryHandlers Handlers;

// Clears memory, installs the driver, sets the machine up and loads the ROM
// set; false when the set is incomplete.
bool PrepareMachine(const drivers::GameDriver& driver) {
    Run.FramesCompleted = 0;
    FillMemory(0, 0x30000, 0);
    Run.EmulationRunning = true;
    drivers::DescribeDriver(driver);
    SetupMachine(driver);
    if (LoadRomSet(driver)) return true;
    Run.EmulationRunning = false;
    Services().windows->Surface(0).Hide();
    return false;
}

// Decodes the graphics, connects the handlers and resets the CPU and the
// per-run flags; InterruptEnable and SkipCount carry over from the last run.
void ResetBoard() {
    pacmanhw::DecodeTiles();
    pacmanhw::DecodeSprites();
    FillMemory(0x4000, 0x2000, 0);  // the decoded graphics leave the RomPlane
    Handlers = {&pacmanhw::ReadHandler, &pacmanhw::WriteHandler};
    pacmanhw::BindBoardCpu();
    pacmanhw::ScreenReady = false;
    Run.HiScoreLoaded = false;
    pacmanhw::Latches.InterruptVector = 0;
    Run.InterruptRequest = 0;
    Run.FrameCount = 0;
    RESETZ80(&Registers);
    Run.CyclesPerFrame = static_cast<std::int32_t>(CpuClock / FrameRate);
    StartFrameSlot();
}

void DrawFrame() {
    ++Run.SkipCount;
    if (Run.SkipCount <= Settings().SkipFrame) return;
    FollowScanLineSetting();
    platform::WindowSystem& windows = *Services().windows;
    platform::PictureSurface& surface = windows.Surface(FullScreen());
    pacmanhw::ComposeTiles();
    if (Settings().ScanLines != 0 && windows.WindowVisible(platform::Window::FullScreen))
        pacmanhw::RedrawScreenScanLines(surface);
    else
        pacmanhw::RedrawScreen(surface);
    Run.SkipCount = 0;
}

void RunFrame(const drivers::GameDriver& driver) {
    if (pacmanhw::Latches.InterruptEnable != 0) Run.InterruptRequest |= Z80InterruptBit;
    Run.CycleBudget = Run.CyclesPerFrame;
    EXECZ80(pacmanhw::MachineMemory.data(), &Registers, &Handlers, &Run.CycleBudget,
            &Run.InterruptRequest, pacmanhw::Latches.InterruptVector);
    EndKeyFrame();
    if (!pacmanhw::ScreenReady && pacmanhw::RamByte(FirstDrawCell) == FirstDrawMark)
        pacmanhw::ScreenReady = true;
    if (!Run.HiScoreLoaded && Run.FrameCount == driver.RestoreFrame) {
        RestoreHiScores(driver);
        Run.HiScoreLoaded = true;
        pacmanhw::RefreshHiScoreDisplay(HiScoreSource, HiScoreScreen);
    }
    DrawFrame();
    PlayFrameSound();
    ++Run.FramesCompleted;
    PollGamepads();
    Services().windows->PumpEvents();
    if (Settings().Throttle != 0) ThrottleWait();
    if (Run.FrameCount <= LastCountedFrame) ++Run.FrameCount;
}

void EndRun(const drivers::GameDriver& driver) {
    EndRunSound();
    EndKeyFrame();  // no tap of the last frame stays held after the run
    StoreHiScores(driver);
    Run.EmulationRunning = false;
    Services().windows->Surface(0).Hide();
    if (FullScreen() != 0) ToggleFullScreen();
}

}  // namespace

RunState& State() {
    return Run;
}

void ResetRunLoop() {
    Run = {};
    Registers = {};
    Handlers = {};
}

void RunGame(const drivers::GameDriver& driver) {
    Run.Phase = RunPhase::Starting;
    if (!PrepareMachine(driver)) {
        Run.Phase = RunPhase::Idle;
        Run.LastRunEnd = RunEnd::MissingRomSet;
        return;
    }
    StartRunSound(driver);
    ResetBoard();
    Run.Phase = RunPhase::Running;
    // The first frame always runs: a stop requested during the start ends the run after it.
    do {
        RunFrame(driver);
    } while (!Run.StopRequested);
    Run.Phase = RunPhase::Ending;
    EndRun(driver);
    Run.Phase = RunPhase::Idle;
    Run.LastRunEnd = RunEnd::Stopped;
}

bool EmulationRunning() {
    return Run.EmulationRunning;
}
bool StopRequested() {
    return Run.StopRequested;
}
std::int64_t FramesCompleted() {
    return Run.FramesCompleted;
}
RunEnd LastRunEnd() {
    return Run.LastRunEnd;
}
const std::uint8_t* RamPlane() {
    return &pacmanhw::MachineMemory[pacmanhw::RamPlaneBase];
}

}  // namespace emu
