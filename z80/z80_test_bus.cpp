// The port-reading entry point, built from the same instruction engine.
#include "z80/z80_test_bus.h"

#include "z80/z80_core.h"

extern "C" {

void EXECZ80WithPorts(std::uint8_t* memory, Z80Registers* registers, const MemoryHandlers* handlers,
                      std::int32_t* cycleBudget, std::uint32_t* interruptRequest,
                      std::uint8_t interruptVector, Z80PortReader readPort) {
    velbor::z80::Core<Z80PortReader> core(memory, handlers, readPort);
    *cycleBudget = core.run(*registers, *cycleBudget, interruptRequest, interruptVector);
}
}
