// The port-reading entry point, built from the same instruction engine.
#include "z80/z80_test_bus.h"

#include "z80/z80_core.h"

extern "C" {

void EXECZ80WithPorts(std::uint8_t* memory, Z80Registers* registers, const MemoryHandlers* handlers,
                      std::int32_t* cycleBudget, std::uint32_t* interruptRequest,
                      std::uint8_t interruptVector, Z80PortReader readPort) {
    using Bus = velbor::z80::HandlerBus<Z80PortReader>;
    velbor::z80::Core<Bus> core(memory, interruptRequest, Bus{*handlers, readPort});
    *cycleBudget = core.run(*registers, *cycleBudget, interruptVector);
}
}
