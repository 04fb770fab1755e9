// ResetProgramState against a fresh process: the test binary runs itself with
// --fresh-run OUT in a child, which does one run of the test program as its
// very first act and writes the state it found and what the run left (RAM,
// both pictures, latches, the run's flags and the stored hi-score). In this process the same run
// follows a dirty history and the reset; the two records must be equal, and
// without the reset each history must leave a record that differs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "control/emu.h"
#include "drivers/catalogue.h"
#include "drivers/describe_driver.h"
#include "hardware/board_state.h"
#include "hardware/graphics_decoder.h"
#include "hardware/memory_planes.h"
#include "hardware/tile_tables.h"
#include "tests/support/test_platform.h"

namespace {

using testing_support::TempDir;
using Record = std::vector<std::uint8_t>;

constexpr std::int64_t RunFrames = 540;  // past the hi-score restore at frame 528

void Append(Record& record, const void* bytes, std::size_t size) {
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    record.insert(record.end(), first, first + size);
}

template <typename Value>
void AppendValue(Record& record, const Value& value) {
    Append(record, &value, sizeof value);
}

template <typename Table>
void AppendTable(Record& record, const Table& table) {
    Append(record, table.data(), sizeof table);
}

// The process-wide state a run starts from, member by member (no padding).
void AppendStartState(Record& record) {
    const emu::RunState& run = emu::State();
    for (const bool flag : {run.StopRequested, run.EmulationRunning, run.HiScoreLoaded})
        AppendValue(record, flag);
    for (const std::int64_t value :
         {std::int64_t{run.FrameCount}, std::int64_t{run.SkipCount},
          std::int64_t{run.CyclesPerFrame}, std::int64_t{run.CycleBudget},
          std::int64_t{run.InterruptRequest}, std::int64_t{static_cast<int>(run.Phase)},
          run.FramesCompleted, std::int64_t{static_cast<int>(run.LastRunEnd)}})
        AppendValue(record, value);
    const emu::EmulatorSettings& options = emu::Settings();
    for (const std::uint8_t option : {options.Throttle, options.SkipFrame, options.ScanLines})
        AppendValue(record, option);
    const emu::FramePacing& pacing = emu::Pacing();
    AppendValue(record, pacing.PacingAvailable);
    AppendValue(record, pacing.TicksPerFrame);
    AppendValue(record, pacing.LastTick);
    AppendValue(record, emu::FullScreen());
    AppendValue(record, emu::HiScoreStoreFailed());
    const pacmanhw::InputState& keys = pacmanhw::Input;
    for (const bool held : {keys.Key1, keys.Key2, keys.Key3, keys.Key4, keys.KeyCtrl, keys.KeyUp,
                            keys.KeyDown, keys.KeyLeft, keys.KeyRight, keys.KeyT})
        AppendValue(record, held);
    AppendValue(record, pacmanhw::Latches.InterruptEnable);
    AppendValue(record, pacmanhw::Latches.InterruptVector);
    AppendValue(record, pacmanhw::ScreenReady);
    AppendTable(record, *pacmanhw::Palette);
    const std::string_view module = drivers::CurrentDriver().ModuleName;
    Append(record, module.data(), module.size());
    AppendTable(record, pacmanhw::MachineMemory);
    const pacmanhw::TileTables& tiles = pacmanhw::Tiles;
    AppendTable(record, tiles.TileDirty);
    AppendTable(record, tiles.TileColumn);
    AppendTable(record, tiles.TileRow);
    AppendTable(record, tiles.TileAt);
    AppendTable(record, tiles.ComposedTile);
    AppendTable(record, tiles.ShownMatches);
    AppendTable(record, pacmanhw::Frames.ComposedFrame);
    AppendTable(record, pacmanhw::Frames.ShownFrame);
    AppendTable(record, pacmanhw::TilePixels);
    AppendTable(record, pacmanhw::SpritePixels);
}

void AppendPicture(Record& record, headless::HeadlessWindowSystem& windows, int index) {
    const headless::ImageSurface& image = windows.Image(index);
    AppendValue(record, image.Width());
    AppendValue(record, image.Height());
    Append(record, image.Pixels().data(), image.Pixels().size() * sizeof(std::uint32_t));
}

// A platform of its own, with no reset of any kind: in the child it meets the
// state of a fresh process, in the parent whatever the history left.
class ReferenceRun {
  public:
    ReferenceRun() : files(folder.Path().string()) {
        folder.Write("pacman.rom", testing_support::TestProgramRomSet());
        emu::InstallPlatform({&windows, &settings, &files, &counter, &messages, &help});
    }
    ~ReferenceRun() { emu::InstallPlatform({}); }

    // The state found, then a run that switches to full screen after its first
    // frame, as --full-screen does, and what the run left.
    Record Play() {
        Record record;
        AppendStartState(record);
        windows.SetPumpHook([] {
            if (emu::FramesCompleted() == 1 && emu::FullScreen() == 0) emu::ToggleFullScreen();
            if (emu::FramesCompleted() == RunFrames) emu::HandleKeyDown(emu::EscKey, 0);
        });
        emu::StartGame(0);
        windows.SetPumpHook({});
        AppendRunResult(record);
        return record;
    }

  private:
    void AppendRunResult(Record& record) {
        Append(record, emu::RamPlane(), 0x10000);
        AppendPicture(record, windows, 0);
        AppendPicture(record, windows, 1);
        AppendValue(record, pacmanhw::Latches.InterruptEnable);
        AppendValue(record, pacmanhw::Latches.InterruptVector);
        AppendValue(record, pacmanhw::ScreenReady);
        AppendValue(record, emu::FullScreen());
        AppendValue(record, emu::FramesCompleted());
        AppendValue(record, emu::State().FrameCount);
        AppendValue(record, emu::State().SkipCount);
        for (int address = 0x4E88; address < 0x4E8C; ++address) {
            const std::string text = testing_support::Stored(settings, "PacmanHiScore", address);
            Append(record, text.data(), text.size() + 1);
        }
    }

    TempDir folder;
    headless::HeadlessWindowSystem windows;
    headless::IniSettingsStore settings;
    platform::FileSystem files;
    testing_support::FakeCounter counter;
    testing_support::RecordingMessageBox messages;
    testing_support::RecordingHelpViewer help;
};

// The record of the run in a child process that does nothing before it.
const Record& FreshRecord() {
    static const Record record = [] {
        TempDir folder;
        const std::string out = (folder.Path() / "fresh.bin").string();
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl("/proc/self/exe", "reset-fresh-run", "--fresh-run", out.c_str(), nullptr);
            ::_exit(127);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the fresh run failed";
        std::ifstream file(out, std::ios::binary);
        return Record(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return record;
}

// A run of the test program, stopped at frame stopAt, with what happens in its
// pumps and after its end.
void DirtyRun(
    std::int64_t stopAt, const std::function<void(std::int64_t)>& each,
    const std::function<void()>& after = [] {},
    const std::vector<std::uint8_t>& romSet = testing_support::TestProgramRomSet()) {
    TempDir folder;
    folder.Write("pacman.rom", romSet);
    testing_support::TestPlatform platform(folder.Path().string());
    platform.windows.SetPumpHook([&] {
        const std::int64_t frame = emu::FramesCompleted();
        each(frame);
        if (frame >= stopAt) emu::HandleKeyDown(emu::EscKey, 0);
    });
    emu::StartGame(0);
    platform.windows.SetPumpHook({});
    after();
}

struct History {
    const char* name;
    void (*leave)();
};

// Each history leaves a different part of the process-wide state changed.
const History Histories[] = {
    {"KeysStillHeld",
     [] {
         DirtyRun(10, [](std::int64_t) {
             emu::HandleKeyDown(51, 0);  // coin
             emu::HandleKeyDown(38, 0);  // up
         });
     }},
    {"PacingOptionsAndFullScreen",
     [] {
         DirtyRun(
             10, [](std::int64_t) {},
             [] {
                 emu::InitFramePacing();
                 emu::Settings() = {0, 1, 1};
                 emu::ToggleFullScreen();
             });
     }},
    {"RunCutShortBeforeTheRestore",
     [] {
         DirtyRun(3, [](std::int64_t frame) {
             if (frame == 2) emu::Settings().SkipFrame = 1;
         });
         emu::Settings().SkipFrame = 0;
         pacmanhw::Input.KeyT = true;
     }},
    {"AnotherRomSetWithSprites",
     [] {
         std::vector<std::uint8_t> romSet = testing_support::TestProgramRomSet();
         std::fill(romSet.begin() + 0x5000, romSet.end(), 0x5A);
         DirtyRun(
             5, [](std::int64_t) {}, [] {}, romSet);
     }},
    {"FailedHiScoreStore",
     [] {
         TempDir folder;
         testing_support::TestPlatform platform;
         headless::IniSettingsStore unusable((folder.Path() / "missing" / "Zepik.ini").string());
         emu::InstallPlatform({&platform.windows, &unusable, &platform.files, &platform.counter,
                               &platform.messages, &platform.help});
         emu::State().HiScoreLoaded = true;
         emu::StoreHiScores(drivers::CurrentDriver());
     }},
    {"MissingRomSetOfAnotherGame",
     [] {
         testing_support::TestPlatform platform;  // no ROM files at all
         emu::StartGame(static_cast<std::int16_t>(*drivers::FindDriver("hanglyx")));
         pacmanhw::Latches = {1, 0x10};
         pacmanhw::Input.Key1 = true;
     }},
};

void PrintTo(const History& history, std::ostream* out) {
    *out << history.name;
}

class ResetProgramState : public ::testing::TestWithParam<History> {};

TEST_P(ResetProgramState, ARunAfterTheResetEqualsARunInAFreshProcess) {
    ASSERT_FALSE(FreshRecord().empty());
    GetParam().leave();
    emu::ResetProgramState();
    const Record after = ReferenceRun().Play();
    EXPECT_TRUE(after == FreshRecord()) << "the reset left some of the history behind";
}

TEST_P(ResetProgramState, WithoutTheResetTheHistoryShows) {
    ASSERT_FALSE(FreshRecord().empty());
    GetParam().leave();
    const Record after = ReferenceRun().Play();
    EXPECT_FALSE(after == FreshRecord()) << "this history leaves nothing a run could show";
    emu::ResetProgramState();
}

INSTANTIATE_TEST_SUITE_P(Histories, ResetProgramState, ::testing::ValuesIn(Histories),
                         [](const auto& named) { return std::string(named.param.name); });

int FreshRun(const char* out) {
    const Record record = ReferenceRun().Play();
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(record.data()),
               static_cast<std::streamsize>(record.size()));
    return file.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--fresh-run") == 0) return FreshRun(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
