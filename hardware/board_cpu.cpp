// The board's build of the Z80 core. Its code runs from the program ROM and
// its RAM sits behind the handlers, so opcode and operand fetches test for ROM
// before the other access types, and the handlers' own code is inlined.
#include "hardware/address_decoder.h"
#include "hardware/board.h"
#include "z80/z80_core.h"

namespace pacmanhw {
namespace {

struct BoardBus {
    Board* board;
    static constexpr bool CodeInRom = true;
    static constexpr bool RamBehindHandlers = true;
    // The request is raised by the run loop between calls, never by a handler.
    static constexpr bool HandlersRaiseRequest = false;
    VELBOR_DECODER_INLINE std::uint8_t read(std::uint16_t address) const {
        return decoder::Read(*board, address);
    }
    VELBOR_DECODER_INLINE void write(std::uint16_t address, std::uint8_t value) const {
        decoder::Write(*board, address, value);
    }
    static std::uint8_t in(std::uint16_t /*port*/) { return 0xFF; }  // no input ports served
};

}  // namespace

void Board::RunCpu(Z80Registers& registers, std::int32_t& cycleBudget,
                   std::uint32_t& interruptRequest) {
    velbor::z80::Core<BoardBus> core(MachineMemory.data(), &interruptRequest, BoardBus{this});
    cycleBudget = core.run(registers, cycleBudget, Latches.InterruptVector);
}

}  // namespace pacmanhw
