// The board's address decoder: video, colour and work RAM, the two active-low
// input ports, the DIP switches and the interrupt latches. Address line 15 is
// not decoded, so 0x8000-0xFFFF mirror 0x0000-0x7FFF on writes and on reads of
// the video and colour RAM.
#include "hardware/io_handlers.h"

#include <array>

#include "hardware/board_state.h"
#include "hardware/memory_planes.h"
#include "hardware/tile_tables.h"

namespace pacmanhw {

namespace {

constexpr std::uint16_t VideoRamSelect = 0x7800;  // bits 11-14: video and colour RAM
constexpr std::uint16_t WorkRamEnd = 0x5000;      // one past work RAM and sprite attributes
constexpr std::uint16_t IoBlock = 0x5000;         // ports, DIP switches, latches
constexpr std::uint16_t IoBlockLast = 0x5100;
constexpr std::uint16_t InterruptEnableLatch = 0x5000;
constexpr std::uint16_t InterruptVectorLast = 2;  // addresses/ports 0-2
constexpr std::uint16_t MirrorBit = 0x8000;
constexpr std::uint8_t DipSwitches = 201;

struct PortBit {
    bool InputState::*Key;
    std::uint8_t Mask;
};

// Both ports carry the joystick; the coin and start keys differ.
constexpr std::array<PortBit, 5> Port0Bits{{
    {&InputState::KeyUp, 1},
    {&InputState::KeyLeft, 2},
    {&InputState::KeyRight, 4},
    {&InputState::KeyDown, 8},
    {&InputState::Key3, 32},
}};
constexpr std::array<PortBit, 6> Port1Bits{{
    {&InputState::KeyUp, 1},
    {&InputState::KeyLeft, 2},
    {&InputState::KeyRight, 4},
    {&InputState::KeyDown, 8},
    {&InputState::Key1, 32},
    {&InputState::Key2, 64},
}};

// Active low: a held key pulls its bit to 0.
template <std::size_t N>
std::uint8_t PortValue(const std::array<PortBit, N>& bits) {
    std::uint8_t held = 0;
    for (const PortBit& bit : bits) {
        if (Input.*bit.Key) held |= bit.Mask;
    }
    return static_cast<std::uint8_t>(255 - held);
}

// The I/O block decodes in steps of 64 addresses.
std::uint8_t ReadIoBlock(std::uint16_t address) {
    switch ((address - IoBlock) >> 6) {
        case 0: return PortValue(Port0Bits);
        case 1: return PortValue(Port1Bits);
        case 2: return DipSwitches;
        default: return 0;  // 0x50C0-0x5100
    }
}

// 0x4000-0x47FF and its mirror 0xC000-0xC7FF.
bool InVideoRam(std::uint16_t address) {
    return (address & VideoRamSelect) == VideoRam;
}

}  // namespace

std::uint8_t ReadHandler(std::uint16_t address) {
    if (static_cast<std::uint16_t>(address - VideoRam) < WorkRamEnd - VideoRam) {
        return RamByte(address);
    }
    if (static_cast<std::uint16_t>(address - IoBlock) <= IoBlockLast - IoBlock) {
        return ReadIoBlock(address);
    }
    if (InVideoRam(address)) return RamByte(address & ~MirrorBit);
    return RamByte(address);
}

// Video and colour RAM are tested first: nearly every handled write goes there.
void WriteHandler(std::uint16_t address, std::uint8_t value) {
    if (InVideoRam(address)) {
        RamByte(address & ~MirrorBit) = value;
        Tiles.TileDirty[address & (VideoOffsets - 1)] = true;
        return;
    }
    address &= ~MirrorBit;
    if (address <= InterruptVectorLast) {
        Latches.InterruptVector = value;
        return;
    }
    RamByte(address) = value;
    if (address == InterruptEnableLatch) Latches.InterruptEnable = value;
}

void RefreshHiScoreDisplay(std::uint16_t source, std::uint16_t screen) {
    // Three BCD bytes, least significant first; a nibble above 9 counts with its own value.
    std::uint32_t value = 0;
    std::uint32_t scale = 1;
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t b = RamByte(static_cast<std::uint16_t>(source + i));
        value += scale * (10 * (b >> 4) + (b & 0x0F));
        scale *= 100;
    }
    // Right-aligned in eight cells ending at screen - 7, at least two digits
    // ("00"); a lower address lies further right. Digit n is tile code n.
    std::uint16_t cell = static_cast<std::uint16_t>(screen - 7);
    int digits = 0;
    do {
        WriteHandler(cell++, static_cast<std::uint8_t>(value % 10));
        value /= 10;
        ++digits;
    } while (value > 0 || digits < 2);
}

}  // namespace pacmanhw
