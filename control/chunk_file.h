// The frame every file of the machine shares: an 8-byte magic word naming the
// kind of file, a format version, the file's whole length, the game module,
// the SHA-256 of the ROM set as loaded, then chunks that each carry a
// four-letter tag and a length (unknown tags are passed over, so a later
// version can add one), and a CRC-32 over everything before it. Numbers are
// little-endian.
#ifndef VELBOR_CONTROL_CHUNK_FILE_H
#define VELBOR_CONTROL_CHUNK_FILE_H

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "control/checksums.h"

namespace emu {

// Why a file was not taken.
enum class StateRefusal { NotAState, NewerFormat, OtherGame, OtherRomSet, Cut, BadChecksum };
// The refusal as the player reads it, for a file of the kind noun names:
// "not a state file", "saved by another ROM set", ...
std::string RefusalText(StateRefusal refusal, std::string_view noun = "state");

// What a file says it belongs to.
struct StateOwner {
    std::string module;
    Sha256Digest romSet{};
};

struct FileKind {
    std::array<std::uint8_t, 8> magic;
    std::uint32_t version;  // the newest this program writes and reads
};

using Tag = std::array<char, 4>;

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

// The header written; chunks follow, then FinishFile.
Writer BeginFile(const FileKind& kind, const StateOwner& owner);
std::vector<std::uint8_t> FinishFile(Writer& writer);

// A reader at the first chunk, or why the bytes are not a whole, undamaged
// file of this kind and version for the expected game and ROM set.
std::variant<Reader, StateRefusal> OpenFile(std::span<const std::uint8_t> bytes,
                                            const FileKind& kind, const StateOwner& expected);

// Calls visit(tag, payload) for every chunk; false when the chunks run past the end.
template <class Visit>
bool ForEachChunk(Reader& reader, Visit visit) {
    while (!reader.AtEnd()) {
        const auto tagBytes = reader.Bytes(4);
        const auto length = reader.Number<std::uint32_t>();
        const auto payload = reader.Bytes(length);
        if (reader.Short()) return false;
        Tag tag{};
        for (std::size_t i = 0; i < tag.size(); ++i) tag[i] = static_cast<char>(tagBytes[i]);
        visit(tag, payload);
    }
    return true;
}

}  // namespace emu

#endif
