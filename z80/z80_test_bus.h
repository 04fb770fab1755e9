// A second entry point of the Z80 core for test harnesses whose programs read
// input ports: EXECZ80 with a port reader in place of the board's IN = 0xFF.
#ifndef VELBOR_Z80_Z80_TEST_BUS_H
#define VELBOR_Z80_Z80_TEST_BUS_H

#include <cstdint>

#include "z80/z80.h"

extern "C" {

// Returns the byte an IN instruction reads from the 16-bit port address; the
// handler block's Context comes first.
using Z80PortReader = std::uint8_t (*)(void* context, std::uint16_t port);

// Otherwise the same as EXECZ80.
void EXECZ80WithPorts(std::uint8_t* memory, Z80Registers* registers, const MemoryHandlers* handlers,
                      std::int32_t* cycleBudget, std::uint32_t* interruptRequest,
                      std::uint8_t interruptVector, Z80PortReader readPort);
}

#endif
