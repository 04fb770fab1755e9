// The platform services a machine runs on, and the three emulator options.
#ifndef VELBOR_CONTROL_SERVICES_H
#define VELBOR_CONTROL_SERVICES_H

#include "platform/audio_output.h"
#include "platform/file_system.h"
#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "platform/performance_counter.h"
#include "platform/screen_saver.h"
#include "platform/settings_store.h"
#include "platform/window_system.h"

namespace emu {

// The services a run uses; given to the machine before its first run.
struct Platform {
    platform::WindowSystem* windows = nullptr;
    platform::SettingsStore* settings = nullptr;
    platform::FileSystem* files = nullptr;
    platform::PerformanceCounter* counter = nullptr;
    platform::MessageBox* messages = nullptr;
    platform::HelpViewer* help = nullptr;
    platform::AudioOutput* audio = nullptr;  // none: the run is silent
    // Held off from a run's start to its end; none: left alone.
    platform::ScreenSaver* screenSaver = nullptr;
};

// EmulatorSettings: off at program start, never stored.
struct EmulatorSettings {
    bool Throttle = false;
    bool SkipFrame = false;
    bool ScanLines = false;
    bool operator==(const EmulatorSettings&) const = default;
};

}  // namespace emu

#endif
