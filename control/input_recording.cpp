#include "control/input_recording.h"

#include <array>

#include "control/machine.h"

namespace emu {
namespace {

constexpr std::uint32_t RecordingFormatVersion = 1;
constexpr FileKind RecordingFile{{'V', 'E', 'L', 'B', 'R', 'E', 'C', 'D'}, RecordingFormatVersion};
constexpr Tag HiScoreTag{'H', 'I', 'S', 'C'}, InputTag{'I', 'N', 'P', 'T'};
constexpr std::uint16_t AllKeys = (1 << 10) - 1;

constexpr std::array<bool pacmanhw::InputState::*, 10> Flags{
    &pacmanhw::InputState::Key1,    &pacmanhw::InputState::Key2,    &pacmanhw::InputState::Key3,
    &pacmanhw::InputState::Key4,    &pacmanhw::InputState::KeyCtrl, &pacmanhw::InputState::KeyUp,
    &pacmanhw::InputState::KeyDown, &pacmanhw::InputState::KeyLeft, &pacmanhw::InputState::KeyRight,
    &pacmanhw::InputState::KeyT};

}  // namespace

std::uint16_t InputBits(const pacmanhw::InputState& input) {
    std::uint16_t bits = 0;
    for (std::size_t i = 0; i < Flags.size(); ++i)
        if (input.*Flags[i]) bits |= static_cast<std::uint16_t>(1u << i);
    return bits;
}

pacmanhw::InputState InputOfBits(std::uint16_t bits) {
    pacmanhw::InputState input{};
    for (std::size_t i = 0; i < Flags.size(); ++i) input.*Flags[i] = (bits >> i & 1) != 0;
    return input;
}

void InputRecording::Append(std::uint16_t bits) {
    if (!runs.empty() && runs.back().bits == bits && runs.back().frames < UINT32_MAX) {
        ++runs.back().frames;
        return;
    }
    runs.push_back({bits, 1});
}

std::int64_t InputRecording::Frames() const {
    std::int64_t frames = 0;
    for (const InputRun& run : runs) frames += run.frames;
    return frames;
}

std::vector<std::uint8_t> EncodeRecording(const InputRecording& recording,
                                          const StateOwner& owner) {
    Writer w = BeginFile(RecordingFile, owner);
    w.Chunk(HiScoreTag, [&](Writer& c) {
        c.Flag(recording.hiScoreRestored);
        c.Bytes(recording.hiScore);
    });
    w.Chunk(InputTag, [&](Writer& c) {
        for (const InputRun& run : recording.runs) {
            c.Number(run.bits);
            c.Number(run.frames);
        }
    });
    return FinishFile(w);
}

std::variant<InputRecording, StateRefusal> DecodeRecording(std::span<const std::uint8_t> bytes,
                                                           const StateOwner& expected) {
    auto opened = OpenFile(bytes, RecordingFile, expected);
    if (const auto* refusal = std::get_if<StateRefusal>(&opened)) return *refusal;
    InputRecording recording;
    int found = 0;
    bool whole = true;
    const bool inFile = ForEachChunk(
        std::get<Reader>(opened), [&](const Tag& tag, std::span<const std::uint8_t> payload) {
            Reader r(payload);
            if (tag == HiScoreTag) {
                recording.hiScoreRestored = r.Flag();
                const auto rest = r.Bytes(payload.size() - (payload.empty() ? 0 : 1));
                recording.hiScore.assign(rest.begin(), rest.end());
            } else if (tag == InputTag) {
                whole &= payload.size() % 6 == 0;
                while (!r.AtEnd() && !r.Short()) {
                    const auto bits = r.Number<std::uint16_t>();
                    const auto frames = r.Number<std::uint32_t>();
                    whole &= (bits & ~AllKeys) == 0 && frames > 0;
                    recording.runs.push_back({bits, frames});
                }
            } else {
                return;  // a chunk of a later version
            }
            whole &= !r.Short();
            ++found;
        });
    if (!inFile || !whole || found != 2) return StateRefusal::NotAState;
    return recording;
}

std::optional<std::uint16_t> InputPlayer::Next() {
    const auto& runs = recording_.runs;
    while (run_ < runs.size() && taken_ == runs[run_].frames) {
        ++run_;
        taken_ = 0;
    }
    if (run_ == runs.size()) return std::nullopt;
    ++taken_;
    return runs[run_].bits;
}

bool InputPlayer::Ended() const {
    std::size_t run = run_;
    for (std::uint32_t taken = taken_; run < recording_.runs.size(); ++run, taken = 0)
        if (taken < recording_.runs[run].frames) return false;
    return true;
}

void Machine::StartRecording() {
    player_.reset();
    recording_.emplace();
}

std::vector<std::uint8_t> Machine::FinishRecording() {
    if (!recording_) return {};
    auto bytes = EncodeRecording(*recording_, StateOwnerOfRun());
    recording_.reset();
    return bytes;
}

std::optional<StateRefusal> Machine::StartPlayback(std::span<const std::uint8_t> bytes) {
    auto decoded = DecodeRecording(bytes, StateOwnerOfRun());
    if (const auto* refusal = std::get_if<StateRefusal>(&decoded)) return *refusal;
    recording_.reset();
    player_.emplace(std::move(std::get<InputRecording>(decoded)));
    return std::nullopt;
}

// The desktop's recording or playback of a run, at its start.
void Machine::StartRunRecording() {
    if (recordRuns_) StartRecording();
    if (!playNext_) return;
    const auto refusal = StartPlayback(*playNext_);
    playNext_.reset();
    if (refusal)
        services_.messages->Show("The recording cannot be played.", "Zepik",
                                 platform::MessageIcon::Error, RefusalText(*refusal, "recording"));
}

// At a frame's start: a playback sets the input the frame sees (and lets the
// keys go when it ends); a recording notes it.
void Machine::TakeRecordedInput() {
    if (player_) {
        const auto bits = player_->Next();
        board_->Input = bits ? InputOfBits(*bits) : pacmanhw::InputState{};
        if (!bits) player_.reset();
    }
    if (recording_) recording_->Append(InputBits(board_->Input));
    if (rewind_ && !replaying_) KeepForRewind(InputBits(board_->Input));
}

// Once the last recorded frame has run, the keys it held are let go: a key
// pressed after it reaches the board in the next frame.
void Machine::EndFinishedPlayback() {
    if (!player_ || !player_->Ended()) return;
    player_.reset();
    board_->Input = {};
}

}  // namespace emu
