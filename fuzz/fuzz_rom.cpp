// The fuzz target: an arbitrary byte string is taken as the RomPlane image of
// one of the Pacman-layout drivers (picked by the bytes' hash) and of Ms.
// Pacman, given as the combined file or, one time in four, cut into the single
// files. Each runs for a few hundred frames with pseudo-random key events,
// frame skipping, scan lines and display switches, and with a stored hi-score
// that may be corrupt. After every frame the probe checks what a run must
// never change, and every 32nd frame both pictures are compared with those a
// reference model drew; after the run, that it ended as a stop does and stored
// a whole hi-score. Inputs that are zip or 7z archives are a driver's ROM
// archive instead (fuzz/archive_input). A broken invariant aborts, which the
// fuzzer reports as a crash.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "fuzz/archive_input.h"
#include "fuzz/reference_renderer.h"
#include "hardware/board.h"
#include "platform/file_system.h"
#include "platform/headless/ini_settings_store.h"
#include "platform/performance_counter.h"
#include "tests/support/fakes.h"
#include "tests/support/machine_probe.h"

namespace {

constexpr std::int64_t FramesPerRun = 560;  // past the last restore frame and the frame cap
constexpr std::int16_t EscKey = 27;
constexpr std::array<std::int16_t, 16> KeyCodes = {49, 50, 51, 52, 17, 37, 38,  39,
                                                   40, 84, 13, 0,  65, -1, 255, 32767};
// Stored hi-score texts: canonical ones are restored, the rest must be ignored.
constexpr std::array<const char*, 9> CorruptTexts = {
    "abc", "-1", "256", "+7", "0x1F", "1e2", "99999999999999999999", "9999", "3.5"};

struct Random {
    std::uint64_t state;
    std::uint64_t Next() {  // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
};

std::uint64_t Hash(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
    for (std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3ull;
    return hash;
}

[[noreturn]] void Fail(const char* what, const emu::Machine& machine) {
    const std::string_view module = machine.CurrentDriver().ModuleName;
    std::fprintf(stderr, "velbor fuzz: %s (driver %.*s, frame %lld)\n", what,
                 static_cast<int>(module.size()), module.data(),
                 static_cast<long long>(machine.FramesCompleted()));
    std::abort();
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Two folders for the whole process. In the first every driver's combined
// file is a link to image.rom, which each input overwrites; the second holds
// a driver's single files only, cut from the image at their load offsets
// (short or empty where the image ends early).
class ScratchRoms {
  public:
    ScratchRoms() {
        const char* temp = std::getenv("TMPDIR");
        folder_ = std::filesystem::path(temp != nullptr ? temp : "/tmp") /
                  ("velbor-fuzz-" + std::to_string(::getpid()));
        const platform::FileSystem combined((folder_ / "combined").string());
        for (int index = 0; index < drivers::DriverCount; ++index) {
            const std::filesystem::path link =
                combined.Resolve(std::string(drivers::DriverAt(index).RomList[0].Path));
            std::filesystem::create_directories(link.parent_path());
            std::filesystem::remove(link);
            std::filesystem::create_symlink(folder_ / "image.rom", link);
        }
    }
    ~ScratchRoms() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // The folder to load from.
    std::string Write(const drivers::GameDriver& driver, std::span<const std::uint8_t> image,
                      bool singles) const {
        if (!singles) {
            WriteFile(folder_ / "image.rom", image);
            return (folder_ / "combined").string();
        }
        const std::filesystem::path folder = folder_ / "singles";
        std::filesystem::remove_all(folder);
        const platform::FileSystem files(folder.string());
        for (const drivers::RomFileEntry& entry : driver.RomList.subspan(1)) {
            const std::size_t start = std::min<std::size_t>(entry.LoadOffset, image.size());
            const std::size_t length = std::min<std::size_t>(entry.Length, image.size() - start);
            WriteFile(files.Resolve(std::string(entry.Path)), image.subspan(start, length));
        }
        return folder.string();
    }

  private:
    std::filesystem::path folder_;
};

// Stores a text for every hi-score key of the driver; returns which are canonical.
std::array<int, 8> SeedHiScore(headless::IniSettingsStore& store, const drivers::GameDriver& driver,
                               Random& random) {
    std::array<int, 8> canonical{};
    canonical.fill(-1);
    int slot = 0;
    for (const drivers::HiScoreRange& range : driver.HiScoreRanges)
        for (std::int32_t address = range.Start; address < range.Start + range.Length; ++address) {
            const bool corrupt = random.Below(3) == 0;
            const int value = random.Below(256);
            if (!corrupt) canonical[slot] = value;
            store.Save(
                "Zepik", std::string(driver.HiScoreSection), std::to_string(address),
                corrupt ? CorruptTexts[random.Below(CorruptTexts.size())] : std::to_string(value));
            ++slot;
        }
    return canonical;
}

void CheckRestored(const emu::Machine& machine, const std::array<int, 8>& canonical) {
    int slot = 0;
    for (const drivers::HiScoreRange& range : machine.CurrentDriver().HiScoreRanges)
        for (std::int32_t address = range.Start; address < range.Start + range.Length; ++address) {
            if (canonical[slot] >= 0 && machine.RamPlane()[address] != canonical[slot])
                Fail("a stored hi-score byte was not restored", machine);
            ++slot;
        }
}

void CheckStored(headless::IniSettingsStore& store, const emu::Machine& machine) {
    const drivers::GameDriver& driver = machine.CurrentDriver();
    for (const drivers::HiScoreRange& range : driver.HiScoreRanges)
        for (std::int32_t address = range.Start; address < range.Start + range.Length; ++address) {
            const std::string stored = store.Get("Zepik", std::string(driver.HiScoreSection),
                                                 std::to_string(address), "missing");
            if (stored != std::to_string(machine.RamPlane()[address]))
                Fail("the stored hi-score is not the run's final hi-score", machine);
        }
}

void CheckPictures(probe::ProbeWindows& windows, const emu::Machine& machine) {
    for (int surface = 0; surface < 2; ++surface) {
        if (windows.Probe(surface).OutsidePixels() != 0)
            Fail("a pixel was drawn outside the frame buffers' extent", machine);
        if (windows.Probe(surface).ForeignColours() != 0)
            Fail("a pixel was drawn in a colour outside the palettes", machine);
    }
}

// The picture on the active surface is the colour the board says it shows at
// each emulated pixel: one pixel per emulated pixel, or two side by side on an
// even row with scan lines.
void CheckShownFrame(probe::ProbeWindows& windows, emu::Machine& machine) {
    const probe::ProbeSurface& surface = windows.Probe(machine.FullScreen());
    const bool doubled = machine.FullScreen() != 0 && machine.Settings().ScanLines;
    const std::span<const std::uint32_t> pixels = surface.Pixels();
    const auto at = [&](int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.Stride()) +
                      static_cast<std::size_t>(x)];
    };
    const pacmanhw::Board& board = machine.Board();
    for (int y = 0; y < pacmanhw::ScreenHeight; ++y)
        for (int x = 0; x < pacmanhw::ScreenWidth; ++x) {
            const std::uint32_t shown = board.ShownColour(x, y);
            const bool same = doubled
                                  ? at(2 * x, 2 * y) == shown && at(2 * x + 1, 2 * y) == shown &&
                                        at(2 * x, 2 * y + 1) == 0
                                  : at(x, y) == shown;
            if (!same) Fail("the picture differs from the colours the board shows", machine);
        }
}

// Both pictures are what the reference model drew from the same video RAM,
// sprite registers and graphics, wherever the picture is visible.
void CheckReference(probe::ProbeWindows& windows, const probe::ReferenceRenderer& reference,
                    emu::Machine& machine) {
    const int fullScreenScale = machine.Settings().ScanLines ? 2 : 1;
    for (int surface = 0; surface < 2; ++surface) {
        if (reference.Differences(surface, windows.Probe(surface),
                                  surface == 0 ? 1 : fullScreenScale) != 0)
            Fail("the picture differs from the reference model's", machine);
    }
}

// Mostly a few presses and releases, now and then a burst, any shift state.
void PressRandomKeys(emu::Machine& machine, Random& random) {
    const int events = random.Below(8) == 0 ? 64 : random.Below(6);
    for (int event = 0; event < events; ++event) {
        const std::int16_t code = KeyCodes[random.Below(KeyCodes.size())];
        if (random.Below(2) == 0)
            machine.HandleKeyDown(code, static_cast<std::int16_t>(random.Below(8)));
        else
            machine.HandleKeyUp(code, 0);
    }
}

// A new machine for each run, so an input replays alike alone; the run is
// stepped frame by frame with the checks and the key events between frames.
void RunOnce(int driverIndex, std::span<const std::uint8_t> image, Random& random,
             const ScratchRoms& roms) {
    const drivers::GameDriver& driver = drivers::DriverAt(driverIndex);
    probe::ProbeWindows windows;
    testing_support::RecordingMessageBox messages;
    headless::IniSettingsStore store;
    const bool singles = random.Below(4) == 0;
    platform::FileSystem files(roms.Write(driver, image, singles));
    emu::Machine machine(emu::Platform{&windows, &store, &files, &platform::SteadyClockCounter(),
                                       &messages, nullptr});
    windows.WatchBoard(&machine.Board());
    const std::array<int, 8> canonical = SeedHiScore(store, driver, random);
    machine.Settings() = {false, random.Below(2) != 0, random.Below(2) != 0};
    const std::int64_t switchAt = random.Below(FramesPerRun);
    const std::int64_t switchBackAt = switchAt + random.Below(FramesPerRun);

    if (!machine.StartRun(driver)) Fail("a complete ROM set was reported missing", machine);
    probe::RunWatch watch;
    watch.Begin(machine, driver, image, singles);
    probe::ReferenceRenderer reference(machine.Board());
    for (std::int64_t frame = 0; frame < FramesPerRun; ++frame) {
        machine.RunFrame();
        if (const char* broken = watch.CheckFrame(); *broken != '\0') Fail(broken, machine);
        CheckPictures(windows, machine);
        reference.Step(
            {machine.State().SkipCount == 0,
             machine.Settings().ScanLines && windows.WindowVisible(platform::Window::FullScreen),
             machine.FullScreen()});
        if (frame % 32 == 0 || frame + 1 == FramesPerRun) {
            CheckShownFrame(windows, machine);
            CheckReference(windows, reference, machine);
        }
        if (frame == driver.RestoreFrame) CheckRestored(machine, canonical);
        PressRandomKeys(machine, random);
        if (frame == switchAt || frame == switchBackAt) machine.FullScreenCommand();
    }
    machine.HandleKeyDown(EscKey, 0);
    machine.EndRun();

    if (machine.LastRunEnd() != emu::RunEnd::Stopped || machine.FramesCompleted() != FramesPerRun)
        Fail("the run did not end as a stop", machine);
    if (machine.EmulationRunning() || machine.FullScreen() != 0 || windows.Probe(0).Visible())
        Fail("the run did not end in the windowed display with the picture hidden", machine);
    if (!messages.shown.empty()) Fail("a message was shown during the run", machine);
    CheckStored(store, machine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchRoms roms;
    const std::span<const std::uint8_t> image(data, size);
    if (probe::RunArchiveInput(image)) return 0;
    Random random{Hash(image)};
    const int msPacman = *drivers::FindDriver("mspacman");
    int pacmanLayout = random.Below(drivers::DriverCount - 1);  // any driver but Ms. Pacman
    if (pacmanLayout >= msPacman) ++pacmanLayout;
    RunOnce(pacmanLayout, image, random, roms);
    RunOnce(msPacman, image, random, roms);
    return 0;
}
