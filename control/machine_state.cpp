// The state file: header, tagged chunks, CRC-32. Each chunk's fields are
// written one by one in a fixed order, so the file does not depend on the
// compiler's layout of the structures.
#include "control/machine_state.h"

#include "control/machine.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace emu {
namespace {

constexpr FileKind StateFile{{'V', 'E', 'L', 'B', 'S', 'T', 'A', 'T'}, StateFormatVersion};

constexpr Tag CpuTag{'C', 'P', 'U', ' '}, RamTag{'R', 'A', 'M', ' '}, BoardTag{'B', 'O', 'R', 'D'},
    SoundTag{'S', 'O', 'N', 'D'}, RunTag{'R', 'U', 'N', ' '}, KeysTag{'K', 'E', 'Y', 'S'};

void WriteCpu(Writer& w, const Z80Registers& r) {
    for (const std::uint16_t pair :
         {r.AF, r.BC, r.DE, r.HL, r.AF2, r.BC2, r.DE2, r.HL2, r.IX, r.IY, r.SP, r.PC, r.MEMPTR})
        w.Number(pair);
    for (const int byte : {int{r.I}, int{r.R}, int{r.IFF1}, int{r.IFF2}, int{r.Halted},
                           int{r.EIPending}, int{r.IM}, int{r.Q}})
        w.Number(static_cast<std::uint8_t>(byte));
}

void ReadCpu(Reader& r, Z80Registers& regs) {
    for (std::uint16_t* pair :
         {&regs.AF, &regs.BC, &regs.DE, &regs.HL, &regs.AF2, &regs.BC2, &regs.DE2, &regs.HL2,
          &regs.IX, &regs.IY, &regs.SP, &regs.PC, &regs.MEMPTR})
        *pair = r.Number<std::uint16_t>();
    regs.I = r.Number<std::uint8_t>();
    regs.R = r.Number<std::uint8_t>();
    regs.IFF1 = r.Number<std::uint8_t>() & 1;
    regs.IFF2 = r.Number<std::uint8_t>() & 1;
    regs.Halted = r.Number<std::uint8_t>() & 1;
    regs.EIPending = r.Number<std::uint8_t>() & 1;
    regs.IM = r.Number<std::uint8_t>();
    regs.Q = r.Number<std::uint8_t>();
}

// The input flags in InputState's order.
constexpr std::array<bool pacmanhw::InputState::*, 10> InputFlags{
    &pacmanhw::InputState::Key1,    &pacmanhw::InputState::Key2,    &pacmanhw::InputState::Key3,
    &pacmanhw::InputState::Key4,    &pacmanhw::InputState::KeyCtrl, &pacmanhw::InputState::KeyUp,
    &pacmanhw::InputState::KeyDown, &pacmanhw::InputState::KeyLeft, &pacmanhw::InputState::KeyRight,
    &pacmanhw::InputState::KeyT};

void WriteBoard(Writer& w, const MachineState& s) {
    for (const auto flag : InputFlags) w.Flag(s.Input.*flag);
    w.Number(s.Latches.InterruptEnable);
    w.Number(s.Latches.InterruptVector);
    w.Number(s.DipSwitches);
    w.Flag(s.ScreenReady);
}

void ReadBoard(Reader& r, MachineState& s) {
    for (const auto flag : InputFlags) s.Input.*flag = r.Flag();
    s.Latches.InterruptEnable = r.Number<std::uint8_t>();
    s.Latches.InterruptVector = r.Number<std::uint8_t>();
    s.DipSwitches = r.Number<std::uint8_t>();
    s.ScreenReady = r.Flag();
}

void WriteSound(Writer& w, const pacmanhw::SoundState& s) {
    for (const pacmanhw::Voice& voice : s.voices) {
        w.Number(voice.Accumulator);
        w.Number(voice.Frequency);
        w.Number(voice.Waveform);
        w.Number(voice.Volume);
    }
    for (const std::uint32_t seen : s.accumulatorWritten) w.Number(seen);
    w.Number(s.dcLevel);
}

void ReadSound(Reader& r, pacmanhw::SoundState& s) {
    for (pacmanhw::Voice& voice : s.voices) {
        voice.Accumulator = r.Number<std::uint32_t>() & pacmanhw::AccumulatorMask;
        voice.Frequency = r.Number<std::uint32_t>() & pacmanhw::AccumulatorMask;
        voice.Waveform = r.Number<std::uint8_t>() & 7;
        voice.Volume = r.Number<std::uint8_t>() & 15;
    }
    for (std::uint32_t& seen : s.accumulatorWritten) seen = r.Number<std::uint32_t>();
    s.dcLevel = r.Number<std::int32_t>();
}

void WriteRun(Writer& w, const MachineState& s) {
    w.Number(s.Run.FrameCount);
    w.Number(s.Run.SkipCount);
    w.Flag(s.Run.HiScoreLoaded);
    w.Number(s.Run.InterruptRequest);
    w.Number(s.Run.FramesCompleted);
}

void ReadRun(Reader& r, MachineState& s) {
    s.Run.FrameCount = r.Number<std::int32_t>();
    s.Run.SkipCount = r.Number<std::int16_t>();
    s.Run.HiScoreLoaded = r.Flag();
    s.Run.InterruptRequest = r.Number<std::uint32_t>();
    s.Run.FramesCompleted = r.Number<std::int64_t>();
}

void WriteKeys(Writer& w, const KeyboardState& keys) {
    w.Number(static_cast<std::uint16_t>(keys.PressedSinceFrame.to_ulong()));
    w.Number(static_cast<std::uint16_t>(keys.HeldBackRelease.to_ulong()));
}

void ReadKeys(Reader& r, KeyboardState& keys) {
    keys.PressedSinceFrame = KeySet(r.Number<std::uint16_t>());
    keys.HeldBackRelease = KeySet(r.Number<std::uint16_t>());
}

// Values no run reaches, which the machine must not be given: the sound
// filter's level outside the board's 0 .. 675 output steps (in 1 / 2^8 of a
// step), a frame count below zero or so high that counting on overflows.
bool Reachable(const MachineState& state) {
    constexpr std::int32_t MaxDcLevel = 675 << 8;
    constexpr std::int64_t MaxFrames = std::int64_t{1} << 62;
    return state.Sound.dcLevel >= 0 && state.Sound.dcLevel <= MaxDcLevel &&
           state.Run.FramesCompleted >= 0 && state.Run.FramesCompleted < MaxFrames;
}

// Reads one chunk's payload whole; false when the chunk is not as long as its fields.
template <class Read>
bool ReadChunk(std::span<const std::uint8_t> payload, Read read) {
    Reader r(payload);
    read(r);
    return !r.Short() && r.AtEnd();
}

// The chunks after the header; nothing when one this version needs is
// missing or not of its length.
std::optional<MachineState> ReadChunks(Reader& r) {
    MachineState state;
    int found = 0;
    bool whole = true;
    const bool inFile = ForEachChunk(r, [&](const Tag& tag, std::span<const std::uint8_t> payload) {
        if (tag == CpuTag) {
            whole &= ReadChunk(payload, [&](Reader& c) { ReadCpu(c, state.Registers); });
        } else if (tag == RamTag) {
            whole &= payload.size() == state.Ram.size();
            if (payload.size() == state.Ram.size())
                std::copy(payload.begin(), payload.end(), state.Ram.begin());
        } else if (tag == BoardTag) {
            whole &= ReadChunk(payload, [&](Reader& c) { ReadBoard(c, state); });
        } else if (tag == SoundTag) {
            whole &= ReadChunk(payload, [&](Reader& c) { ReadSound(c, state.Sound); });
        } else if (tag == RunTag) {
            whole &= ReadChunk(payload, [&](Reader& c) { ReadRun(c, state); });
        } else if (tag == KeysTag) {
            whole &= ReadChunk(payload, [&](Reader& c) { ReadKeys(c, state.Keys); });
        } else {
            return;  // a chunk of a later version
        }
        ++found;
    });
    if (!inFile || !whole || found != 6 || !Reachable(state)) return std::nullopt;
    return state;
}

}  // namespace

std::vector<std::uint8_t> EncodeState(const MachineState& state, const StateOwner& owner) {
    Writer w = BeginFile(StateFile, owner);
    w.Out().reserve(state.Ram.size() + 256);
    w.Chunk(CpuTag, [&](Writer& c) { WriteCpu(c, state.Registers); });
    w.Chunk(RamTag, [&](Writer& c) { c.Bytes(state.Ram); });
    w.Chunk(BoardTag, [&](Writer& c) { WriteBoard(c, state); });
    w.Chunk(SoundTag, [&](Writer& c) { WriteSound(c, state.Sound); });
    w.Chunk(RunTag, [&](Writer& c) { WriteRun(c, state); });
    w.Chunk(KeysTag, [&](Writer& c) { WriteKeys(c, state.Keys); });
    return FinishFile(w);
}

std::variant<MachineState, StateRefusal> DecodeState(std::span<const std::uint8_t> bytes,
                                                     const StateOwner& expected) {
    auto opened = OpenFile(bytes, StateFile, expected);
    if (const auto* refusal = std::get_if<StateRefusal>(&opened)) return *refusal;
    auto state = ReadChunks(std::get<Reader>(opened));
    if (!state) return StateRefusal::NotAState;
    return *state;
}

void Machine::CaptureState(MachineState& state) const {
    std::copy_n(board_->MachineMemory.begin() + pacmanhw::RamPlaneBase, state.Ram.size(),
                state.Ram.begin());
    CaptureFields(state);
}

void Machine::CaptureFields(MachineFields& state) const {
    const pacmanhw::Board& board = *board_;
    state.Registers = registers_;
    state.Input = board.Input;
    state.Latches = board.Latches;
    state.DipSwitches = board.DipSwitches;
    state.ScreenReady = board.ScreenReady;
    state.Sound = board.Sound;
    state.Run = {run_.FrameCount, run_.SkipCount, run_.HiScoreLoaded, run_.InterruptRequest,
                 run_.FramesCompleted};
    state.Keys = keys_;
}

// The renderers' frames are of the old picture: the next drawn frame composes
// every tile and reaches every row of the surface.
void Machine::RestoreState(const MachineState& state) {
    pacmanhw::Board& board = *board_;
    registers_ = state.Registers;
    std::copy(state.Ram.begin(), state.Ram.end(),
              board.MachineMemory.begin() + pacmanhw::RamPlaneBase);
    board.Input = state.Input;
    board.Latches = state.Latches;
    board.DipSwitches = state.DipSwitches;
    board.ScreenReady = state.ScreenReady;
    board.Sound = state.Sound;
    run_.FrameCount = state.Run.FrameCount;
    run_.SkipCount = state.Run.SkipCount;
    run_.HiScoreLoaded = state.Run.HiScoreLoaded;
    run_.InterruptRequest = state.Run.InterruptRequest;
    run_.FramesCompleted = state.Run.FramesCompleted;
    keys_ = state.Keys;
    board.ForceFullRedraw();
}

StateOwner Machine::StateOwnerOfRun() const {
    return {std::string(driver_->ModuleName), romSetDigest_};
}

std::vector<std::uint8_t> Machine::SaveState() const {
    MachineState state;
    CaptureState(state);
    return EncodeState(state, StateOwnerOfRun());
}

std::optional<StateRefusal> Machine::LoadState(std::span<const std::uint8_t> bytes) {
    const auto decoded = DecodeState(bytes, StateOwnerOfRun());
    if (const auto* refusal = std::get_if<StateRefusal>(&decoded)) return *refusal;
    RestoreState(std::get<MachineState>(decoded));
    return std::nullopt;
}

}  // namespace emu
