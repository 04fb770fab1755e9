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

constexpr std::array<std::uint8_t, 8> Magic{'V', 'E', 'L', 'B', 'S', 'T', 'A', 'T'};
constexpr std::size_t CrcSize = 4;

using Tag = std::array<char, 4>;
constexpr Tag CpuTag{'C', 'P', 'U', ' '}, RamTag{'R', 'A', 'M', ' '}, BoardTag{'B', 'O', 'R', 'D'},
    SoundTag{'S', 'O', 'N', 'D'}, RunTag{'R', 'U', 'N', ' '}, KeysTag{'K', 'E', 'Y', 'S'};

class Writer {
  public:
    void Bytes(std::span<const std::uint8_t> bytes) {
        out_.insert(out_.end(), bytes.begin(), bytes.end());
    }
    template <class T>
    void Number(T value) {
        auto bits = static_cast<std::uint64_t>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i, bits >>= 8)
            out_.push_back(static_cast<std::uint8_t>(bits));
    }
    void Flag(bool value) { out_.push_back(value ? 1 : 0); }
    // A chunk: its tag, its length once fill has written it, then its bytes.
    template <class Fill>
    void Chunk(const Tag& tag, Fill fill) {
        Bytes({reinterpret_cast<const std::uint8_t*>(tag.data()), tag.size()});
        const std::size_t lengthAt = out_.size();
        Number<std::uint32_t>(0);
        fill(*this);
        Patch(lengthAt, static_cast<std::uint32_t>(out_.size() - lengthAt - 4));
    }
    void Patch(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    std::vector<std::uint8_t>& Out() { return out_; }

  private:
    std::vector<std::uint8_t> out_;
};

// Reads from a span; every read past its end marks the reader short and yields 0.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::span<const std::uint8_t> Bytes(std::size_t count) {
        if (count > bytes_.size() - at_) {
            short_ = true;
            at_ = bytes_.size();
            return {};
        }
        const auto taken = bytes_.subspan(at_, count);
        at_ += count;
        return taken;
    }
    template <class T>
    T Number() {
        const auto taken = Bytes(sizeof(T));
        std::uint64_t bits = 0;
        for (std::size_t i = taken.size(); i-- > 0;) bits = bits << 8 | taken[i];
        return static_cast<T>(bits);
    }
    bool Flag() { return Number<std::uint8_t>() != 0; }
    bool Short() const { return short_; }
    bool AtEnd() const { return at_ == bytes_.size(); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool short_ = false;
};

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
    while (!r.AtEnd() && whole) {
        const auto tagBytes = r.Bytes(4);
        const auto length = r.Number<std::uint32_t>();
        const auto payload = r.Bytes(length);
        if (r.Short()) return std::nullopt;
        Tag tag{};
        std::copy(tagBytes.begin(), tagBytes.end(), reinterpret_cast<std::uint8_t*>(tag.data()));
        if (tag == CpuTag) {
            whole = ReadChunk(payload, [&](Reader& c) { ReadCpu(c, state.Registers); });
        } else if (tag == RamTag) {
            whole = payload.size() == state.Ram.size();
            if (whole) std::copy(payload.begin(), payload.end(), state.Ram.begin());
        } else if (tag == BoardTag) {
            whole = ReadChunk(payload, [&](Reader& c) { ReadBoard(c, state); });
        } else if (tag == SoundTag) {
            whole = ReadChunk(payload, [&](Reader& c) { ReadSound(c, state.Sound); });
        } else if (tag == RunTag) {
            whole = ReadChunk(payload, [&](Reader& c) { ReadRun(c, state); });
        } else if (tag == KeysTag) {
            whole = ReadChunk(payload, [&](Reader& c) { ReadKeys(c, state.Keys); });
        } else {
            continue;  // a chunk of a later version
        }
        ++found;
    }
    if (!whole || found != 6) return std::nullopt;
    return state;
}

}  // namespace

std::string_view RefusalText(StateRefusal refusal) {
    switch (refusal) {
        case StateRefusal::NotAState: return "not a state file";
        case StateRefusal::NewerFormat: return "saved by a newer version of Velbor";
        case StateRefusal::OtherGame: return "saved by another game";
        case StateRefusal::OtherRomSet: return "saved by another ROM set";
        case StateRefusal::Cut: return "the file is cut short";
        case StateRefusal::BadChecksum: return "the file is damaged (bad checksum)";
    }
    return "not a state file";
}

std::vector<std::uint8_t> EncodeState(const MachineState& state, const StateOwner& owner) {
    Writer w;
    w.Out().reserve(state.Ram.size() + 256);
    w.Bytes(Magic);
    w.Number(StateFormatVersion);
    w.Number<std::uint32_t>(0);  // the whole length, patched below
    w.Number(static_cast<std::uint16_t>(owner.module.size()));
    w.Bytes({reinterpret_cast<const std::uint8_t*>(owner.module.data()), owner.module.size()});
    w.Bytes(owner.romSet);
    w.Chunk(CpuTag, [&](Writer& c) { WriteCpu(c, state.Registers); });
    w.Chunk(RamTag, [&](Writer& c) { c.Bytes(state.Ram); });
    w.Chunk(BoardTag, [&](Writer& c) { WriteBoard(c, state); });
    w.Chunk(SoundTag, [&](Writer& c) { WriteSound(c, state.Sound); });
    w.Chunk(RunTag, [&](Writer& c) { WriteRun(c, state); });
    w.Chunk(KeysTag, [&](Writer& c) { WriteKeys(c, state.Keys); });
    w.Patch(Magic.size() + 4, static_cast<std::uint32_t>(w.Out().size() + CrcSize));
    w.Number(Crc32(w.Out()));
    return std::move(w.Out());
}

std::variant<MachineState, StateRefusal> DecodeState(std::span<const std::uint8_t> bytes,
                                                     const StateOwner& expected) {
    Reader header(bytes);
    const auto magic = header.Bytes(Magic.size());
    if (header.Short() || !std::equal(magic.begin(), magic.end(), Magic.begin()))
        return StateRefusal::NotAState;
    const auto version = header.Number<std::uint32_t>();
    const auto length = header.Number<std::uint32_t>();
    if (header.Short()) return StateRefusal::Cut;
    if (version > StateFormatVersion) return StateRefusal::NewerFormat;
    if (version == 0) return StateRefusal::NotAState;
    if (bytes.size() < length) return StateRefusal::Cut;
    if (bytes.size() > length || length < Magic.size() + 8 + CrcSize)
        return StateRefusal::BadChecksum;
    const auto body = bytes.first(length - CrcSize);
    Reader trailer(bytes.subspan(length - CrcSize));
    if (Crc32(body) != trailer.Number<std::uint32_t>()) return StateRefusal::BadChecksum;

    Reader r(body);
    r.Bytes(Magic.size() + 8);
    const auto moduleLength = r.Number<std::uint16_t>();
    const auto module = r.Bytes(moduleLength);
    const auto digest = r.Bytes(expected.romSet.size());
    if (r.Short()) return StateRefusal::NotAState;
    if (!std::equal(module.begin(), module.end(), expected.module.begin(), expected.module.end()))
        return StateRefusal::OtherGame;
    if (!std::equal(digest.begin(), digest.end(), expected.romSet.begin()))
        return StateRefusal::OtherRomSet;
    auto state = ReadChunks(r);
    if (!state) return StateRefusal::NotAState;
    return *state;
}

void Machine::CaptureState(MachineState& state) const {
    const pacmanhw::Board& board = *board_;
    state.Registers = registers_;
    std::copy_n(board.MachineMemory.begin() + pacmanhw::RamPlaneBase, state.Ram.size(),
                state.Ram.begin());
    state.Input = board.Input;
    state.Latches = board.Latches;
    state.DipSwitches = board.DipSwitches;
    state.ScreenReady = board.ScreenReady;
    state.Sound = board.Sound;
    state.Run = {run_.FrameCount, run_.SkipCount, run_.HiScoreLoaded, run_.InterruptRequest,
                 run_.FramesCompleted};
    state.Keys = keys_;
}

// The frames the renderers keep and the surface are of the old picture: as at
// a display switch, the surface is cleared and the next drawn frame composes
// every tile and reaches every pixel.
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
    board.Tiles.TileDirty.fill(true);
    board.ForceFullRedraw();
    if (services_.windows != nullptr) services_.windows->Surface(FullScreen()).Clear();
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
