// The platform services the emu module runs on, and the three emulator options.
#ifndef VELBOR_CONTROL_SERVICES_H
#define VELBOR_CONTROL_SERVICES_H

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
const Platform& Services();

// EmulatorSettings: bytes holding 0 (off) or 1 (on), 0 at program start, never stored.
struct EmulatorSettings {
    std::uint8_t Throttle = 0;
    std::uint8_t SkipFrame = 0;
    std::uint8_t ScanLines = 0;
};
EmulatorSettings& Settings();

}  // namespace emu

#endif
