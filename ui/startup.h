// StartUp: creates the desktop program's machine, windows and platform
// services, hands the services to the machine and shows the main window, once
// the performance counter has been tested.
#ifndef VELBOR_UI_STARTUP_H
#define VELBOR_UI_STARTUP_H

#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/machine.h"
#include "platform/file_system.h"
#include "platform/performance_counter.h"
#include "platform/qt/qt_help_viewer.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_screen_saver.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_window_system.h"
#include "ui/full_screen_window.h"
#include "ui/key_router.h"
#include "ui/main_window.h"
#include "ui/play_keys.h"

namespace ui {

struct StartOptions {
    std::string romDirectory;  // empty: the current directory
    QString settingsFolder;    // empty: the user's configuration folder
    // Ends the program once the main window is closed and the settings are on
    // disk; by default at once, without returning into the run.
    std::function<void()> endProgram;
    // Frame pacing's counter; null: the host's steady clock.
    platform::PerformanceCounter* counter = nullptr;
    std::vector<std::string> romPlaces = {};  // when given, searched in place of romDirectory
    // The window and full screen scaled by whole numbers: scale 1-8, or with
    // scaleToFit the largest for which the window fits the screen; 0 and no
    // fit: the board's pixels as they are.
    int scale = 0;
    bool scaleToFit = false;
    platform::AudioOutput* audio = nullptr;  // the speaker; none: silent
    // Held off while a game runs; null: the desktop's, over the D-Bus session bus.
    platform::ScreenSaver* screenSaver = nullptr;
};

// Everything the desktop program runs on, and its one machine.
class Desktop {
  public:
    explicit Desktop(StartOptions options);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    emu::Machine& Machine() { return machine_; }
    PlayKeys& Keys() { return playKeys_; }
    // Where the runs' recordings go (empty: none); each is written when its
    // run ends or the program closes.
    void RecordTo(std::string path);
    // Writes the last run's recording, if one was made; false with a message when it fails.
    bool WriteRecording();
    Zepik01& MainWindow() { return mainWindow_; }
    Zepik04& FullScreenWindow() { return fullScreenWindow_; }
    qtplatform::QtWindowSystem& Windows() { return windows_; }
    qtplatform::QtSettingsStore& SettingsStore() { return settings_; }
    const emu::Platform& Services() const { return services_; }

  private:
    void CloseProgram();
    void PollPadsWhileIdle();

    std::function<void()> endProgram_;
    std::string recordPath_;
    emu::Machine machine_;  // made first, so its counter is tested before any window
    qtplatform::QtMessageBox messages_;
    qtplatform::QtHelpViewer help_{messages_};
    qtplatform::QtSettingsStore settings_;
    platform::FileSystem files_;
    Zepik01 mainWindow_;
    Zepik04 fullScreenWindow_;
    qtplatform::QtWindowSystem windows_;
    PlayKeys playKeys_{machine_, {&mainWindow_.Picture(), &fullScreenWindow_.Picture()}};
    KeyRouter keys_{mainWindow_, fullScreenWindow_, machine_, &playKeys_};
    std::unique_ptr<qtplatform::DBusScreenSaver> ownScreenSaver_;  // when none was given
    emu::Platform services_;
    QTimer idlePads_;  // the pads read while no game runs
};

std::unique_ptr<Desktop> StartUp(StartOptions options);

}  // namespace ui

#endif
