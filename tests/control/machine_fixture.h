// The fixture of the hardening tests: a scratch folder for ROM sets and
// settings files, a machine on the probe platform, and a run of one driver
// for a number of frames, stepped or in the desktop's loop.
#ifndef VELBOR_TESTS_CONTROL_MACHINE_FIXTURE_H
#define VELBOR_TESTS_CONTROL_MACHINE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/machine.h"
#include "platform/file_system.h"
#include "platform/headless/ini_settings_store.h"
#include "platform/performance_counter.h"
#include "tests/support/machine_probe.h"
#include "tests/support/test_platform.h"
#include "tests/support/without_rights.h"

namespace hardening {

using testing_support::ProgramImage;
using testing_support::ReadBytes;
using testing_support::WriteBytes;
using testing_support::WriteText;

// Checks that need a file to be unreadable or a folder unwritable run through
// RunWithoutRights, as the "nobody" user when the tests run as root.
// OpenToAll first lets that user into folder and every folder in it.
using testing_support::RunWithoutRights;
void OpenToAll(const std::filesystem::path& folder);
void MakeInaccessible(const std::filesystem::path& path);

// A store that hands back exactly the texts put into it, whatever they hold.
class MapStore final : public platform::SettingsStore {
  public:
    std::string Get(const std::string&, const std::string&, const std::string& key,
                    const std::string& fallback) override {
        const auto found = entries.find(key);
        return found == entries.end() ? fallback : found->second;
    }
    void Save(const std::string&, const std::string&, const std::string& key,
              const std::string& value) override {
        entries[key] = value;
    }
    std::map<std::string, std::string> entries;
};

// The two stores that keep a hi-score file: the headless front end's
// --settings FILE and the desktop's store over the file's folder (the file
// must then be named Zepik.ini, the application's file).
struct StoreKind {
    const char* name;
    std::unique_ptr<platform::SettingsStore> (*open)(const std::filesystem::path& file);
};
extern const StoreKind StoreKinds[2];

void PrintTo(const StoreKind& kind, std::ostream* out);

constexpr std::int16_t EscKey = 27;
constexpr std::int16_t EnterKey = 13;

class MachineTest : public ::testing::Test {
  protected:
    MachineTest();

    // Gives the machine the probe platform with ROM paths resolved against
    // romFolder, the settings in store and counter; the runs do this themselves.
    void Install();
    // Steps a run of the driver: StartRun, then frames frames with each(frame)
    // after every frame's RunFrame, then Esc and EndRun. A set that does not
    // load ends the run at its start.
    void Run(std::string_view module, std::int64_t frames,
             const std::function<void(std::int64_t)>& each = {});
    // The desktop's run of the driver (the Play command and RunGame's loop):
    // each(frame) runs first in every frame's pump (not in throttle waits),
    // and Esc in the pump of frame frames - 1 stops it.
    void RunInLoop(std::string_view module, std::int64_t frames,
                   const std::function<void(std::int64_t)>& each = {});

    testing_support::TempDir scratch;
    std::filesystem::path romFolder = scratch.Path();
    probe::ProbeWindows windows;
    testing_support::RecordingMessageBox messages;
    headless::IniSettingsStore memoryStore;
    platform::SettingsStore* store = &memoryStore;
    platform::PerformanceCounter* counter = &platform::SteadyClockCounter();
    platform::FileSystem files;
    emu::Machine machine;
};

}  // namespace hardening

#endif
