// The board's entry points of the Z80 core. The board serves no input ports:
// IN reads 0xFF.
#include "z80/z80.h"

#include "z80/z80_core.h"

namespace {

struct FloatingBus {
    std::uint8_t operator()(std::uint16_t /*port*/) const { return 0xFF; }
};

}  // namespace

extern "C" {

void RESETZ80(Z80Registers* registers) {
    *registers = Z80Registers{};
    registers->AF = 0xFFFF;
    registers->SP = 0xFFFF;
}

void EXECZ80(std::uint8_t* memory, Z80Registers* registers, const MemoryHandlers* handlers,
             std::int32_t* cycleBudget, std::uint32_t* interruptRequest,
             std::uint8_t interruptVector) {
    velbor::z80::Core<FloatingBus> core(memory, handlers, FloatingBus{});
    *cycleBudget = core.run(*registers, *cycleBudget, interruptRequest, interruptVector);
}
}
