// The plain entry points of the Z80 core: every handled access goes through the
// handler block's function pointers.
#include "z80/z80.h"

#include "z80/z80_core.h"

extern "C" {

void RESETZ80(Z80Registers* registers) {
    *registers = Z80Registers{};
    registers->AF = 0xFFFF;
    registers->SP = 0xFFFF;
}

void EXECZ80(std::uint8_t* memory, Z80Registers* registers, const MemoryHandlers* handlers,
             std::int32_t* cycleBudget, std::uint32_t* interruptRequest,
             std::uint8_t interruptVector) {
    using Bus = velbor::z80::HandlerBus<velbor::z80::FloatingPorts>;
    velbor::z80::Core<Bus> core(memory, interruptRequest, Bus{*handlers, {}});
    *cycleBudget = core.run(*registers, *cycleBudget, interruptVector);
}
}
