// The board's address decoder as inline code: video, colour and work RAM, the
// I/O block and the interrupt latches. ReadHandler and WriteHandler are these
// two functions out of line; the board's build of the Z80 core inlines them.
// Address line 15 is not decoded, so 0x8000-0xFFFF mirror 0x0000-0x7FFF.
#ifndef VELBOR_HARDWARE_ADDRESS_DECODER_H
#define VELBOR_HARDWARE_ADDRESS_DECODER_H

#include <cstdint>

#include "hardware/board.h"

// Forced into every access site of the board's core, except under the address
// sanitizer, whose checks at every inlined copy make the core's compile take
// minutes; there the decoder is called.
#if defined(__SANITIZE_ADDRESS__)  // GCC
#define VELBOR_DECODER_CALLED
#elif defined(__has_feature)  // clang
#if __has_feature(address_sanitizer)
#define VELBOR_DECODER_CALLED
#endif
#endif
#ifdef VELBOR_DECODER_CALLED
#define VELBOR_DECODER_INLINE inline
#else
#define VELBOR_DECODER_INLINE [[gnu::always_inline]] inline
#endif

namespace pacmanhw::decoder {

constexpr std::uint16_t VideoRamSelect = 0x7800;  // bits 11-14: video and colour RAM
constexpr std::uint16_t IoBlock = 0x5000;         // ports, DIP switches, latches
constexpr std::uint16_t IoBlockLast = 0x5100;
constexpr std::uint16_t InterruptEnableLatch = 0x5000;
constexpr std::uint16_t InterruptVectorLast = 2;  // addresses/ports 0-2
constexpr std::uint16_t MirrorBit = 0x8000;

// The input ports and DIP switches at 0x5000-0x5100 (address line 15 clear).
std::uint8_t ReadIoBlock(const Board& board, std::uint16_t address);

// 0x4000-0x47FF and its mirror 0xC000-0xC7FF.
inline bool InVideoRam(std::uint16_t address) {
    return (address & VideoRamSelect) == VideoRam;
}

VELBOR_DECODER_INLINE std::uint8_t Read(Board& board, std::uint16_t address) {
    address &= ~MirrorBit;
    if (static_cast<std::uint16_t>(address - IoBlock) <= IoBlockLast - IoBlock) [[unlikely]] {
        return ReadIoBlock(board, address);
    }
    return board.RamByte(address);
}

// Video and colour RAM are tested first: nearly every handled write goes there.
VELBOR_DECODER_INLINE void Write(Board& board, std::uint16_t address, std::uint8_t value) {
    if (InVideoRam(address)) {
        board.RamByte(address & ~MirrorBit) = value;
        board.Tiles.TileDirty[address & (VideoOffsets - 1)] = true;
        return;
    }
    address &= ~MirrorBit;
    if (address <= InterruptVectorLast) {
        board.Latches.InterruptVector = value;
        return;
    }
    board.RamByte(address) = value;
    if (address == InterruptEnableLatch) board.Latches.InterruptEnable = value;
}

}  // namespace pacmanhw::decoder

#endif
