// The fuzz target of the machine's files: an arbitrary byte string is read as
// a state file or as an input recording by a machine running the board-test
// program. The first byte says which (bit 0: a recording) and how: as it is,
// or (bit 1) as the chunks of a file whose header and CRC-32 are made right
// for the running game and ROM set, so that what lies behind them is reached.
// A refused file must leave the machine exactly as it was. A taken file must
// read back as it was written, and the machine must run on from it: frames
// with picture and sound, rewind steps, a state saved again that reads back.
// A broken invariant aborts, which the fuzzer reports as a crash.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "control/checksums.h"
#include "control/machine.h"
#include "drivers/modules.h"
#include "drivers/pacman.h"
#include "platform/file_system.h"
#include "platform/headless/headless_window_system.h"
#include "platform/headless/ini_settings_store.h"
#include "platform/performance_counter.h"
#include "tests/support/fakes.h"

namespace {

constexpr int FramesBefore = 40;          // the machine's state when the file comes
constexpr std::int64_t FramesAfter = 40;  // run from a taken state
constexpr std::int64_t RewindSteps = 20;
// A recording is played to its end or past the hi-score restore, whichever is first.
constexpr std::int64_t MostPlayedFrames = drivers::pacman::RestoreFrame + 8;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "velbor state fuzz: %s\n", what);
    std::abort();
}

// Keeps the samples, as the WAV recorder would.
class SampleSink final : public platform::AudioOutput {
  public:
    bool Open(int) override { return true; }
    void Queue(const std::int16_t* frame, int count) override {
        for (int i = 0; i < count; ++i) last = frame[i];
    }
    void Close() override {}
    bool RealTime() const override { return false; }
    std::int16_t last = 0;
};

// The file whose chunks are the bytes, with the header of a file the machine
// made of that kind and a length and CRC-32 that match.
std::vector<std::uint8_t> Framed(const std::vector<std::uint8_t>& made,
                                 const emu::StateOwner& owner,
                                 std::span<const std::uint8_t> chunks) {
    const std::size_t header = 8 + 4 + 4 + 2 + owner.module.size() + owner.romSet.size();
    std::vector<std::uint8_t> file(made.begin(), made.begin() + static_cast<long>(header));
    file.insert(file.end(), chunks.begin(), chunks.end());
    const auto length = static_cast<std::uint32_t>(file.size() + 4);
    for (int i = 0; i < 4; ++i) file[12 + static_cast<std::size_t>(i)] = length >> (8 * i) & 0xFF;
    const std::uint32_t crc = emu::Crc32(file);
    for (int i = 0; i < 4; ++i) file.push_back(crc >> (8 * i) & 0xFF);
    return file;
}

void CheckState(emu::Machine& machine, std::span<const std::uint8_t> file,
                const std::vector<std::uint8_t>& before) {
    const emu::StateOwner owner = machine.StateOwnerOfRun();
    const auto decoded = emu::DecodeState(file, owner);
    const auto refusal = machine.LoadState(file);
    if (refusal.has_value() != std::holds_alternative<emu::StateRefusal>(decoded))
        Fail("the machine and the reader disagree on a state");
    if (refusal) {
        if (*refusal != std::get<emu::StateRefusal>(decoded)) Fail("two refusals of one state");
        if (machine.SaveState() != before) Fail("a refused state changed the machine");
        return;
    }
    const std::vector<std::uint8_t> taken = emu::EncodeState(std::get<0>(decoded), owner);
    if (machine.SaveState() != taken) Fail("the machine is not the state it took");
    const auto again = emu::DecodeState(taken, owner);
    if (!std::holds_alternative<emu::MachineState>(again) ||
        emu::EncodeState(std::get<0>(again), owner) != taken)
        Fail("a state written from a taken one does not read back the same");
    for (std::int64_t frame = 0; frame < FramesAfter; ++frame) machine.RunFrame();
    for (std::int64_t step = 0; step < RewindSteps && machine.RewindStep(); ++step) {
    }
    if (!std::holds_alternative<emu::MachineState>(emu::DecodeState(machine.SaveState(), owner)))
        Fail("a state saved after a taken one is refused");
}

void CheckRecording(emu::Machine& machine, std::span<const std::uint8_t> file,
                    const std::vector<std::uint8_t>& before) {
    const emu::StateOwner owner = machine.StateOwnerOfRun();
    const auto decoded = emu::DecodeRecording(file, owner);
    const auto refusal = machine.StartPlayback(file);
    if (refusal.has_value() != std::holds_alternative<emu::StateRefusal>(decoded))
        Fail("the machine and the reader disagree on a recording");
    if (refusal) {
        if (*refusal != std::get<emu::StateRefusal>(decoded)) Fail("two refusals of one recording");
        if (machine.Playing() || machine.SaveState() != before)
            Fail("a refused recording changed the machine");
        return;
    }
    const emu::InputRecording& recording = std::get<emu::InputRecording>(decoded);
    const auto again = emu::DecodeRecording(emu::EncodeRecording(recording, owner), owner);
    if (!std::holds_alternative<emu::InputRecording>(again) ||
        std::get<emu::InputRecording>(again) != recording)
        Fail("a recording written from a taken one does not read back the same");
    // Each frame sees the recorded input; the keys are let go once it ends.
    emu::InputPlayer player(recording);
    const std::int64_t frames = std::min(recording.Frames(), MostPlayedFrames);
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        const std::uint16_t bits = *player.Next();
        machine.RunFrame();
        if (player.Ended() ? emu::InputBits(machine.Board().Input) != 0
                           : emu::InputOfBits(bits) != machine.Board().Input)
            Fail("a frame did not see the recorded input");
    }
    if (frames < recording.Frames()) {
        if (!machine.Playing()) Fail("a playback ended before its last frame");
        return;
    }
    machine.RunFrame();
    if (machine.Playing() || emu::InputBits(machine.Board().Input) != 0)
        Fail("a playback went on past its last frame");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool recording = (data[0] & 1) != 0, framed = (data[0] & 2) != 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    headless::HeadlessWindowSystem windows;
    headless::IniSettingsStore store;
    platform::FileSystem files(BOARDTEST_ROM_DIR);
    testing_support::RecordingMessageBox messages;
    SampleSink sound;
    emu::Machine machine(emu::Platform{.windows = &windows,
                                       .settings = &store,
                                       .files = &files,
                                       .counter = &platform::SteadyClockCounter(),
                                       .messages = &messages,
                                       .audio = &sound});
    machine.EnableRewind(true);
    if (!machine.StartRun(drivers::pacman::Driver)) Fail("the board-test set is missing");
    for (int frame = 0; frame < FramesBefore; ++frame) machine.RunFrame();
    const std::vector<std::uint8_t> before = machine.SaveState();

    std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
    if (framed) {
        const emu::StateOwner owner = machine.StateOwnerOfRun();
        file = Framed(recording ? emu::EncodeRecording({}, owner) : before, owner, bytes);
    }
    if (recording)
        CheckRecording(machine, file, before);
    else
        CheckState(machine, file, before);
    machine.EndRun();
    return 0;
}
