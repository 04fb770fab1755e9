// Writes the seeds of the state fuzz target into a folder: a state and an
// input recording of the board-test program's run with a few keys, each as a
// whole file and as the chunks behind its header (the target's first byte
// says which), and states whole but for a value no run reaches, which the
// reader must refuse (a sound filter level and a frame count that overflowed
// the machine's arithmetic once). Usage: make_state_corpus ROM_DIR OUT_DIR
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/machine.h"
#include "drivers/modules.h"
#include "platform/file_system.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/ini_settings_store.h"
#include "platform/performance_counter.h"
#include "tests/support/fakes.h"

namespace {

bool Write(const std::filesystem::path& path, std::uint8_t mode,
           const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.put(static_cast<char>(mode));
    file.write(reinterpret_cast<const char*>(bytes.data() + from),
               static_cast<std::streamsize>(to - from));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_state_corpus ROM_DIR OUT_DIR\n", stderr);
        return 2;
    }
    headless::HeadlessWindowSystem windows;
    headless::IniSettingsStore store;
    store.Save("Zepik", "PacmanHiScore", "20105", "18");
    platform::FileSystem files(argv[1]);
    testing_support::RecordingMessageBox messages;
    emu::Machine machine(emu::Platform{.windows = &windows,
                                       .settings = &store,
                                       .files = &files,
                                       .counter = &platform::SteadyClockCounter(),
                                       .messages = &messages});
    if (!machine.StartRun(drivers::pacman::Driver)) return 1;
    machine.StartRecording();
    // A coin, a start, the joystick: a recording of a few runs past the restore.
    for (int frame = 0; frame < 600; ++frame) {
        if (frame == 100) machine.HandleKeyDown(51, 0);
        if (frame == 104) machine.HandleKeyUp(51, 0);
        if (frame == 200) machine.HandleKeyDown(49, 0);
        if (frame == 203) machine.HandleKeyUp(49, 0);
        if (frame == 300) machine.HandleKeyDown(37, 0);
        if (frame == 560) machine.HandleKeyUp(37, 0);
        machine.RunFrame();
    }
    const std::vector<std::uint8_t> state = machine.SaveState();
    const std::vector<std::uint8_t> recording = machine.FinishRecording();
    const emu::StateOwner owner = machine.StateOwnerOfRun();
    emu::MachineState unreachable;
    machine.CaptureState(unreachable);
    machine.EndRun();
    unreachable.Sound.dcLevel = INT32_MAX;
    const std::vector<std::uint8_t> dcLevel = emu::EncodeState(unreachable, owner);
    unreachable.Sound.dcLevel = 0;
    unreachable.Run.FramesCompleted = INT64_MAX;
    const std::vector<std::uint8_t> frameCount = emu::EncodeState(unreachable, owner);

    const std::size_t header = 8 + 4 + 4 + 2 + owner.module.size() + owner.romSet.size();
    const std::filesystem::path out(argv[2]);
    std::filesystem::create_directories(out);
    const bool written =
        Write(out / "state", 0, state, 0, state.size()) &&
        Write(out / "recording", 1, recording, 0, recording.size()) &&
        Write(out / "state_chunks", 2, state, header, state.size() - 4) &&
        Write(out / "recording_chunks", 3, recording, header, recording.size() - 4) &&
        Write(out / "state_dc_level", 0, dcLevel, 0, dcLevel.size()) &&
        Write(out / "state_frame_count", 0, frameCount, 0, frameCount.size());
    return written ? 0 : 1;
}
