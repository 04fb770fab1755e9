// The emu module as the windows see it: the platform services it runs on, the
// commands of the main window's menus, the key handlers, the display modes and
// the state the user interface reads. Everything here is Qt-free; the desktop
// program and the headless front end call the same functions.
#ifndef VELBOR_CONTROL_EMU_H
#define VELBOR_CONTROL_EMU_H

#include <cstdint>

#include "platform/audio_output.h"
#include "platform/file_system.h"
#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "platform/performance_counter.h"
#include "platform/settings_store.h"
#include "platform/window_system.h"

namespace emu {

// The services a run uses; installed once before the first run.
struct Platform {
    platform::WindowSystem* windows = nullptr;
    platform::SettingsStore* settings = nullptr;
    platform::FileSystem* files = nullptr;
    platform::PerformanceCounter* counter = nullptr;
    platform::MessageBox* messages = nullptr;
    platform::HelpViewer* help = nullptr;
    platform::AudioOutput* audio = nullptr;  // none: the run is silent
};
void InstallPlatform(const Platform& services);

// EmulatorSettings: bytes holding 0 (off) or 1 (on), 0 at program start, never stored.
struct EmulatorSettings {
    std::uint8_t Throttle = 0;
    std::uint8_t SkipFrame = 0;
    std::uint8_t ScanLines = 0;
};
EmulatorSettings& Settings();

// Frame pacing: tests the counter once at start-up.
void InitFramePacing();
bool PacingAvailable();

// The main window's caption while no game runs.
constexpr const char* NoGameCaption = "Velbor 0.10 - No Game Loaded";

// The menu commands of the main window.
void StartGame(std::int16_t index);  // Play item index 0..7; returns when the run has ended
void StopEmulationCommand();
void ResetGameCommand();
void FullScreenCommand();
void HelpContentsCommand();
// The main window is being closed: stops the run and stores its hi-score when
// the restore has happened. The caller then ends the program at once.
void MainWindowClosing();

// Key press and release with virtual-key codes. Esc stops the running game
// (the one stop of the system, also used by the menu and the ROM loader); Enter
// starts Pacman while no game is on screen.
constexpr std::int16_t EscKey = 27;
constexpr std::int16_t EnterKey = 13;
void HandleKeyDown(std::int16_t keyCode, std::int16_t shift);
void HandleKeyUp(std::int16_t keyCode, std::int16_t shift);

// Display modes: 0 windowed, 1 full screen.
void ToggleFullScreen();
void LayoutDisplay();
std::int16_t FullScreen();

bool EmulationRunning();
bool StopRequested();

// For front ends and tests: frames completed in the current or last run (not
// capped like FrameCount), how the last run ended, and the 64 KiB RamPlane.
std::int64_t FramesCompleted();
enum class RunEnd { None, Stopped, MissingRomSet };
RunEnd LastRunEnd();
const std::uint8_t* RamPlane();

}  // namespace emu

#endif
