// Test support: a machine on the headless platform with the fakes of fakes.h,
// temporary folders and whole files, and the test programs the build assembles.
#ifndef VELBOR_TESTS_SUPPORT_TEST_PLATFORM_H
#define VELBOR_TESTS_SUPPORT_TEST_PLATFORM_H

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/machine.h"
#include "platform/file_system.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/ini_settings_store.h"
#include "programs/test_program.h"
#include "tests/support/fakes.h"

namespace testing_support {

// A folder under the system's temporary directory ($TMPDIR), removed with its
// contents; rights a test took away are given back first.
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

// Whole bytes of a file, and the same as text; empty when it cannot be read.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);
// The names in a folder, sorted.
std::vector<std::string> EntriesIn(const std::filesystem::path& folder);
// Writes the file whole, creating its folders.
void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void WriteText(const std::filesystem::path& path, std::string_view text);

// The image of a test program the build assembled from programs/NAME.asm; its
// capitalised labels are the constants of "programs/NAME.h". Throws when the
// image is missing.
std::vector<std::uint8_t> ProgramImage(std::string_view name);

// The platform a machine runs on in a test, and a fresh machine on it (its
// counter, the fake, already tested).
class TestPlatform {
  public:
    explicit TestPlatform(const std::string& romDirectory = {});
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    // The services as a machine takes them.
    emu::Platform Services();

    headless::HeadlessWindowSystem windows;
    headless::IniSettingsStore settings;
    platform::FileSystem files;
    FakeCounter counter;
    RecordingMessageBox messages;
    RecordingHelpViewer help;
    emu::Machine machine{Services()};
};

// The stored text of a hi-score key, or "" when it is missing.
std::string Stored(headless::IniSettingsStore& store, const std::string& section, int address);

// A combined pacman.rom of test_program.asm, 0x6000 bytes.
std::vector<std::uint8_t> TestProgramRomSet();

// Where the test program keeps its state.
using z80_programs::test_program::GateInterrupt;
using z80_programs::test_program::InterruptCounter;
using z80_programs::test_program::PortCopy;
using z80_programs::test_program::WrongVectorMark;

}  // namespace testing_support

#endif
