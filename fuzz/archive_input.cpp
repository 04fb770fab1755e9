#include "fuzz/archive_input.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "platform/file_system.h"
#include "platform/headless/ini_settings_store.h"
#include "platform/performance_counter.h"
#include "tests/support/fakes.h"
#include "tests/support/machine_probe.h"

namespace probe {
namespace {

constexpr std::int64_t FramesPerRun = 30;
constexpr std::array<std::uint8_t, 4> ZipMagic = {'P', 'K', 3, 4};
constexpr std::array<std::uint8_t, 6> SevenZipMagic = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};

template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& magic) {
    return bytes.size() >= N && std::equal(magic.begin(), magic.end(), bytes.begin());
}

[[noreturn]] void Fail(const char* what, std::string_view archive) {
    std::fprintf(stderr, "velbor fuzz: %s (archive %.*s)\n", what, static_cast<int>(archive.size()),
                 archive.data());
    std::abort();
}

// One folder for the process, holding the one archive of the current input.
const std::filesystem::path& ArchiveFolder() {
    static const std::filesystem::path folder = [] {
        const char* temp = std::getenv("TMPDIR");
        const std::filesystem::path made = std::filesystem::path(temp != nullptr ? temp : "/tmp") /
                                           ("velbor-fuzz-archive-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ArchiveFolder(), ignored);
        });
        return made;
    }();
    return folder;
}

void WriteArchive(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    for (const auto& old : std::filesystem::directory_iterator(ArchiveFolder()))
        std::filesystem::remove_all(old.path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

bool RunArchiveInput(std::span<const std::uint8_t> bytes) {
    const bool zip = StartsWith(bytes, ZipMagic);
    if (!zip && !StartsWith(bytes, SevenZipMagic)) return false;
    const int index = *drivers::FindDriver(zip ? "pacman" : "mspacman");
    const std::string name = zip ? "pacman.zip" : "mspacman.7z";
    WriteArchive(ArchiveFolder() / name, bytes);

    ProbeWindows windows;
    testing_support::RecordingMessageBox messages;
    headless::IniSettingsStore store;
    platform::FileSystem files(ArchiveFolder().string());
    emu::Machine machine(emu::Platform{&windows, &store, &files, &platform::SteadyClockCounter(),
                                       &messages, nullptr});
    windows.WatchBoard(&machine.Board());
    if (machine.StartRun(drivers::DriverAt(index))) {
        for (std::int64_t frame = 0; frame < FramesPerRun; ++frame) machine.RunFrame();
        machine.HandleKeyDown(emu::EscKey, 0);
        machine.EndRun();
    }

    if (machine.LastRunEnd() == emu::RunEnd::Stopped) {
        if (!messages.shown.empty()) Fail("a set that played was reported missing", name);
    } else {
        if (machine.LastRunEnd() != emu::RunEnd::MissingRomSet) Fail("the run did not end", name);
        if (messages.shown.size() != 1 || messages.shown[0].text != "Missing RomSet" ||
            messages.shown[0].detail.find(ArchiveFolder().string()) == std::string::npos)
            Fail("a missing set was not reported once, naming where it was looked for", name);
        if (machine.FramesCompleted() != 0) Fail("a missing set ran", name);
    }
    if (machine.EmulationRunning() || windows.Probe(0).Visible())
        Fail("the run did not end in the windowed display with the picture hidden", name);
    return true;
}

}  // namespace probe
