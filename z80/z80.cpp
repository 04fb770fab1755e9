// The board's entry points of the Z80 core, and the binding of a build of the
// core for one fixed pair of handlers.
#include "z80/z80.h"

#include "z80/z80_core.h"

namespace {

struct Binding {
    MemoryHandlers handlers{nullptr, nullptr};
    Z80BoundCore core = nullptr;
};
Binding bound;

}  // namespace

extern "C" {

void RESETZ80(Z80Registers* registers) {
    *registers = Z80Registers{};
    registers->AF = 0xFFFF;
    registers->SP = 0xFFFF;
}

void Z80BindCore(MemoryHandlers handlers, Z80BoundCore core) {
    bound = core != nullptr ? Binding{handlers, core} : Binding{};
}

void EXECZ80(std::uint8_t* memory, Z80Registers* registers, const MemoryHandlers* handlers,
             std::int32_t* cycleBudget, std::uint32_t* interruptRequest,
             std::uint8_t interruptVector) {
    if (bound.core != nullptr && handlers->ReadHandler == bound.handlers.ReadHandler &&
        handlers->WriteHandler == bound.handlers.WriteHandler) {
        bound.core(memory, registers, cycleBudget, interruptRequest, interruptVector);
        return;
    }
    using Bus = velbor::z80::HandlerBus<velbor::z80::FloatingPorts>;
    velbor::z80::Core<Bus> core(memory, interruptRequest,
                                Bus{handlers->ReadHandler, handlers->WriteHandler, {}});
    *cycleBudget = core.run(*registers, *cycleBudget, interruptVector);
}
}
