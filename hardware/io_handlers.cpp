// The board's handlers out of line, and the two active-low input ports and the
// DIP switches that reads of the I/O block return.
#include "hardware/io_handlers.h"

#include <array>

#include "hardware/address_decoder.h"
#include "z80/z80.h"

namespace pacmanhw {

namespace {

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
std::uint8_t PortValue(const InputState& input, const std::array<PortBit, N>& bits) {
    std::uint8_t held = 0;
    for (const PortBit& bit : bits) {
        if (input.*bit.Key) held |= bit.Mask;
    }
    return static_cast<std::uint8_t>(255 - held);
}

}  // namespace

// The I/O block decodes in steps of 64 addresses.
std::uint8_t decoder::ReadIoBlock(const Board& board, std::uint16_t address) {
    switch ((address - IoBlock) >> 6) {
        case 0: return PortValue(board.Input, Port0Bits);
        case 1: return PortValue(board.Input, Port1Bits);
        case 2: return board.DipSwitches;
        default: return 0;  // 0x50C0-0x5100
    }
}

std::uint8_t Board::ReadHandler(std::uint16_t address) {
    return decoder::Read(*this, address);
}

void Board::WriteHandler(std::uint16_t address, std::uint8_t value) {
    decoder::Write(*this, address, value);
}

MemoryHandlers Board::Handlers() {
    return {[](void* board, std::uint16_t address) {
                return static_cast<Board*>(board)->ReadHandler(address);
            },
            [](void* board, std::uint16_t address, std::uint8_t value) {
                static_cast<Board*>(board)->WriteHandler(address, value);
            },
            this};
}

void Board::RefreshHiScoreDisplay(std::uint16_t source, std::uint16_t screen) {
    // Three BCD bytes, least significant first; a nibble above 9 counts with its own value.
    std::uint32_t value = 0;
    std::uint32_t scale = 1;
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t b = RamByte(static_cast<std::uint16_t>(source + i));
        value += scale * (10 * (b >> 4) + (b & 0x0F));
        scale *= 100;
    }
    // Right-aligned in eight cells ending at screen - 7; a lower address lies
    // further right. A score of 0 shows as "00", any other without leading
    // zeros. Digit n is tile code n.
    std::uint16_t cell = static_cast<std::uint16_t>(screen - 7);
    if (value == 0) WriteHandler(cell++, 0);
    do {
        WriteHandler(cell++, static_cast<std::uint8_t>(value % 10));
        value /= 10;
    } while (value > 0);
}

}  // namespace pacmanhw
