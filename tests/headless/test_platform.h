// Test support: the headless platform installed for the emu module with a
// controllable counter and recording message box and help viewer, the process-
// wide state put back to program start, temporary folders, and a ROM set of
// the board test program laid out for the pacman driver.
#ifndef VELBOR_TESTS_HEADLESS_TEST_PLATFORM_H
#define VELBOR_TESTS_HEADLESS_TEST_PLATFORM_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/ini_settings_store.h"
#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "platform/performance_counter.h"

namespace testing_support {

// Each query returns the current value, then advances it by step; a sleep
// advances it by the ticks asked for and is recorded.
class FakeCounter final : public platform::PerformanceCounter {
  public:
    bool available = true;
    std::int64_t now = 0;
    std::int64_t step = 0;
    std::int64_t frequency = 1'000'000'000;
    int queries = 0;
    std::vector<std::int64_t> sleeps;

    bool Query(std::int64_t& ticks) override;
    std::int64_t Frequency() override { return frequency; }
    void Sleep(std::int64_t ticks) override {
        sleeps.push_back(ticks);
        now += ticks;
    }
};

struct ShownMessage {
    std::string text, title, detail;
    platform::MessageIcon icon;
};

class RecordingMessageBox final : public platform::MessageBox {
  public:
    std::vector<ShownMessage> shown;
    void Show(const std::string& text, const std::string& title, platform::MessageIcon icon,
              const std::string& detail) override {
        shown.push_back({text, title, detail, icon});
    }
};

struct HelpCall {
    std::string path;
    int command;
    std::uint32_t data;
};

class RecordingHelpViewer final : public platform::HelpViewer {
  public:
    std::vector<HelpCall> calls;
    void Open(const std::string& path, int command, std::uint32_t data) override {
        calls.push_back({path, command, data});
    }
};

// A folder under the system's temporary directory, removed with its contents.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // Writes the bytes to the relative path, creating its folders.
    void Write(const std::string& relativePath, const std::vector<std::uint8_t>& bytes) const;

  private:
    std::filesystem::path path_;
};

// The platform the emu module runs on in a test; the constructor installs it and
// returns every process-wide state of the module and the board to program start.
class TestPlatform {
  public:
    explicit TestPlatform(const std::string& romDirectory = {});
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    headless::HeadlessWindowSystem windows;
    headless::IniSettingsStore settings;
    platform::FileSystem files;
    FakeCounter counter;
    RecordingMessageBox messages;
    RecordingHelpViewer help;
};

// The stored text of a hi-score key, or "" when it is missing.
std::string Stored(headless::IniSettingsStore& store, const std::string& section, int address);

// A combined pacman.rom of the test program below, 0x6000 bytes.
std::vector<std::uint8_t> TestProgramRomSet();

// Where the test program keeps its state (CPU addresses).
constexpr std::uint16_t InterruptCounter = 0x4C00;  // 16 bits, +1 per interrupt
constexpr std::uint16_t WrongVectorMark = 0x4C10;   // 0xEE once the routine of vector 0 ran
constexpr std::uint16_t PortCopy = 0x4C20;          // input port 1 as the last interrupt read it
constexpr int GateInterrupt = 5;                    // the interrupt that writes 0x3C to 0x4040

}  // namespace testing_support

#endif
