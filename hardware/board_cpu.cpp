// The board's build of the Z80 core. Its code runs from the program ROM and
// its RAM sits behind the handlers, so opcode and operand fetches test for ROM
// before the other access types, and the handlers' own code is inlined.
#include "hardware/board_cpu.h"

#include "hardware/address_decoder.h"
#include "hardware/io_handlers.h"
#include "z80/z80_core.h"

namespace pacmanhw {
namespace {

struct BoardBus {
    static constexpr bool CodeInRom = true;
    // The request is raised by the run loop between calls, never by a handler.
    static constexpr bool HandlersRaiseRequest = false;
    VELBOR_DECODER_INLINE static std::uint8_t read(std::uint16_t address) {
        return decoder::Read(address);
    }
    VELBOR_DECODER_INLINE static void write(std::uint16_t address, std::uint8_t value) {
        decoder::Write(address, value);
    }
    static std::uint8_t in(std::uint16_t /*port*/) { return 0xFF; }  // no input ports served
};

void RunBoardCpu(std::uint8_t* memory, Z80Registers* registers, std::int32_t* cycleBudget,
                 std::uint32_t* interruptRequest, std::uint8_t interruptVector) {
    velbor::z80::Core<BoardBus> core(memory, interruptRequest, BoardBus{});
    *cycleBudget = core.run(*registers, *cycleBudget, interruptVector);
}

}  // namespace

void BindBoardCpu() {
    Z80BindCore({&ReadHandler, &WriteHandler}, &RunBoardCpu);
}

}  // namespace pacmanhw
