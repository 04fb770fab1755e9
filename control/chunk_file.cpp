// The shared frame of the machine's files: header, chunks, CRC-32.
#include "control/chunk_file.h"

#include <algorithm>

namespace emu {
namespace {

constexpr std::size_t CrcSize = 4;
constexpr std::size_t LengthAt = 8 + 4;  // after the magic and the version

}  // namespace

std::string RefusalText(StateRefusal refusal, std::string_view noun) {
    switch (refusal) {
        case StateRefusal::NotAState: return "not a " + std::string(noun) + " file";
        case StateRefusal::NewerFormat: return "saved by a newer version of Velbor";
        case StateRefusal::OtherGame: return "saved by another game";
        case StateRefusal::OtherRomSet: return "saved by another ROM set";
        case StateRefusal::Cut: return "the file is cut short";
        case StateRefusal::BadChecksum: return "the file is damaged (bad checksum)";
    }
    return "not a " + std::string(noun) + " file";
}

Writer BeginFile(const FileKind& kind, const StateOwner& owner) {
    Writer w;
    w.Bytes(kind.magic);
    w.Number(kind.version);
    w.Number<std::uint32_t>(0);  // the whole length, patched by FinishFile
    w.Number(static_cast<std::uint16_t>(owner.module.size()));
    w.Bytes({reinterpret_cast<const std::uint8_t*>(owner.module.data()), owner.module.size()});
    w.Bytes(owner.romSet);
    return w;
}

std::vector<std::uint8_t> FinishFile(Writer& w) {
    w.Patch(LengthAt, static_cast<std::uint32_t>(w.Out().size() + CrcSize));
    w.Number(Crc32(w.Out()));
    return std::move(w.Out());
}

std::variant<Reader, StateRefusal> OpenFile(std::span<const std::uint8_t> bytes,
                                            const FileKind& kind, const StateOwner& expected) {
    Reader header(bytes);
    const auto magic = header.Bytes(kind.magic.size());
    if (header.Short() || !std::equal(magic.begin(), magic.end(), kind.magic.begin()))
        return StateRefusal::NotAState;
    const auto version = header.Number<std::uint32_t>();
    const auto length = header.Number<std::uint32_t>();
    if (header.Short()) return StateRefusal::Cut;
    if (version > kind.version) return StateRefusal::NewerFormat;
    if (version == 0) return StateRefusal::NotAState;
    if (bytes.size() < length) return StateRefusal::Cut;
    if (bytes.size() > length || length < LengthAt + 4 + CrcSize) return StateRefusal::BadChecksum;
    const auto body = bytes.first(length - CrcSize);
    Reader trailer(bytes.subspan(length - CrcSize));
    if (Crc32(body) != trailer.Number<std::uint32_t>()) return StateRefusal::BadChecksum;

    Reader r(body);
    r.Bytes(LengthAt + 4);
    const auto moduleLength = r.Number<std::uint16_t>();
    const auto module = r.Bytes(moduleLength);
    const auto digest = r.Bytes(expected.romSet.size());
    if (r.Short()) return StateRefusal::NotAState;
    if (!std::equal(module.begin(), module.end(), expected.module.begin(), expected.module.end()))
        return StateRefusal::OtherGame;
    if (!std::equal(digest.begin(), digest.end(), expected.romSet.begin()))
        return StateRefusal::OtherRomSet;
    return r;
}

}  // namespace emu
