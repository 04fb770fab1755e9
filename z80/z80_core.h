// The Z80 instruction engine behind EXECZ80: a local copy of the registers, the
// memory path over the three planes and one decoder per opcode table. The bus
// behind the handled addresses and the input ports is a template parameter: the
// handlers EXECZ80 receives, or a machine's own bus whose handlers are called
// by name (the board's build of the core), which may also have code fetched
// from ROM before the other access types are tested (CodeInRom), and its reads
// and writes test for a handled address first when its RAM sits behind the
// handlers (RamBehindHandlers). A bus whose HandlersRaiseRequest is false
// promises that its handlers never change the interrupt request word, so the
// core does not look at it again after each handler call.
#ifndef VELBOR_Z80_Z80_CORE_H
#define VELBOR_Z80_Z80_CORE_H

#include <cstdint>
#include <utility>

#include "z80/z80.h"
#include "z80/z80_tables.h"

#define Z80_INLINE inline __attribute__((always_inline))

namespace velbor::z80 {

// A handled address or a port as the core reaches it: read and write (OUT too)
// go to the handlers, in to the input ports.
template <typename PortReader>
struct HandlerBus {
    MemoryHandlers handlers;
    PortReader readPort;
    static constexpr bool CodeInRom = false;            // the fast path is plain memory
    static constexpr bool RamBehindHandlers = false;    // for code and data alike
    static constexpr bool HandlersRaiseRequest = true;  // any handler may
    Z80_INLINE std::uint8_t read(std::uint16_t address) const {
        return handlers.ReadHandler(handlers.Context, address);
    }
    Z80_INLINE void write(std::uint16_t address, std::uint8_t v) const {
        handlers.WriteHandler(handlers.Context, address, v);
    }
    Z80_INLINE std::uint8_t in(std::uint16_t port) const {
        return readPort(handlers.Context, port);
    }
};

// The board serves no input ports: IN reads 0xFF.
struct FloatingPorts {
    Z80_INLINE std::uint8_t operator()(void* /*context*/, std::uint16_t /*port*/) const {
        return 0xFF;
    }
};

template <typename Bus>
class Core {
  public:
    Core(std::uint8_t* memory, std::uint32_t* request, Bus bus)
        : memory_(memory), request_(request), bus_(bus) {}

    // Runs whole instructions until `budget` T-states have run; returns the
    // budget minus the T-states run (zero or a small negative overshoot).
    Z80_INLINE std::int32_t run(Z80Registers& regs, std::int32_t budget, std::uint8_t vector) {
        load(regs);
        remaining_ = budget;
        for (;;) {
            remaining_ += parked_;
            parked_ = 0;
            if (remaining_ <= 0) break;
            const bool requested = (*request_ & Z80InterruptBit) != 0;
            if (requested && iff1_ && !eiPending_) {
                *request_ &= ~Z80InterruptBit;
                acceptInterrupt(vector);
                continue;
            }
            eiPending_ = false;
            if (halted_) {
                idleHalted();
                break;
            }
            // If no interrupt can be accepted now, none can until an instruction
            // sets IFF1 or HALT or a handler raises the request: those call
            // leaveFastLoop(). With one pending (the EI delay), look again after
            // a single instruction.
            if (requested && iff1_) leaveFastLoop();
            do {
                beginInstruction();
                executeMain(fetchOpcode());
            } while (remaining_ > 0);
        }
        store(regs);
        return remaining_;
    }

  private:
    // ---- state ---------------------------------------------------------------
    std::uint8_t* memory_;    // RomPlane, then RamPlane and AccessPlane
    std::uint32_t* request_;  // the interrupt request word, which a handler may change
    Bus bus_;
    std::int32_t remaining_ = 0;

    std::uint8_t a_ = 0, f_ = 0, b_ = 0, c_ = 0, d_ = 0, e_ = 0, h_ = 0, l_ = 0;
    std::uint16_t af2_ = 0, bc2_ = 0, de2_ = 0, hl2_ = 0;
    std::uint16_t ix_ = 0, iy_ = 0, sp_ = 0, pc_ = 0, wz_ = 0;
    std::uint8_t i_ = 0;
    std::uint8_t r_ = 0;   // M1 counter; only bits 0-6 count
    std::uint8_t r7_ = 0;  // bit 7 of R as last written
    std::uint8_t im_ = 0;
    std::uint8_t q_ = 0;      // flags written by the running instruction, else 0
    std::uint8_t lastQ_ = 0;  // the same for the instruction before
    bool iff1_ = false, iff2_ = false, halted_ = false, eiPending_ = false;
    // T-states of the budget set aside by leaveFastLoop(); the budget left is
    // remaining_ + parked_.
    std::int32_t parked_ = 0;

    Z80_INLINE void load(const Z80Registers& regs) {
        a_ = regs.AF >> 8, f_ = regs.AF & 0xFF, b_ = regs.BC >> 8, c_ = regs.BC & 0xFF;
        d_ = regs.DE >> 8, e_ = regs.DE & 0xFF, h_ = regs.HL >> 8, l_ = regs.HL & 0xFF;
        af2_ = regs.AF2, bc2_ = regs.BC2, de2_ = regs.DE2, hl2_ = regs.HL2;
        ix_ = regs.IX, iy_ = regs.IY, sp_ = regs.SP, pc_ = regs.PC, wz_ = regs.MEMPTR;
        i_ = regs.I, r_ = regs.R, r7_ = regs.R & 0x80, im_ = regs.IM, q_ = regs.Q;
        iff1_ = regs.IFF1, iff2_ = regs.IFF2, halted_ = regs.Halted, eiPending_ = regs.EIPending;
    }

    Z80_INLINE void store(Z80Registers& regs) const {
        regs.AF = pair(a_, f_), regs.BC = pair(b_, c_), regs.DE = pair(d_, e_);
        regs.HL = pair(h_, l_);
        regs.AF2 = af2_, regs.BC2 = bc2_, regs.DE2 = de2_, regs.HL2 = hl2_;
        regs.IX = ix_, regs.IY = iy_, regs.SP = sp_, regs.PC = pc_, regs.MEMPTR = wz_;
        regs.I = i_, regs.R = rValue(), regs.IM = im_, regs.Q = q_;
        regs.IFF1 = iff1_, regs.IFF2 = iff2_, regs.Halted = halted_, regs.EIPending = eiPending_;
    }

    // ---- register helpers ----------------------------------------------------
    static Z80_INLINE std::uint16_t pair(std::uint8_t hi, std::uint8_t lo) {
        return static_cast<std::uint16_t>(hi << 8 | lo);
    }
    static Z80_INLINE void split(std::uint16_t v, std::uint8_t& hi, std::uint8_t& lo) {
        hi = static_cast<std::uint8_t>(v >> 8);
        lo = static_cast<std::uint8_t>(v);
    }
    static Z80_INLINE std::uint8_t high(std::uint16_t v) {
        return static_cast<std::uint8_t>(v >> 8);
    }
    static Z80_INLINE std::uint8_t low(std::uint16_t v) { return static_cast<std::uint8_t>(v); }
    static Z80_INLINE void setHigh(std::uint16_t& r, std::uint8_t v) {
        r = static_cast<std::uint16_t>((r & 0x00FF) | v << 8);
    }
    static Z80_INLINE void setLow(std::uint16_t& r, std::uint8_t v) {
        r = static_cast<std::uint16_t>((r & 0xFF00) | v);
    }
    Z80_INLINE std::uint16_t bc() const { return pair(b_, c_); }
    Z80_INLINE std::uint16_t de() const { return pair(d_, e_); }
    Z80_INLINE std::uint16_t hl() const { return pair(h_, l_); }
    Z80_INLINE std::uint8_t rValue() const { return static_cast<std::uint8_t>((r_ & 0x7F) | r7_); }

    // Register by its 3-bit opcode field (6, the (HL) slot, is not a register).
    // By value, not by reference: a register whose address depends on the
    // opcode could not be kept in a host register.
    Z80_INLINE std::uint8_t regValue(int index) const {
        switch (index) {
            case 0: return b_;
            case 1: return c_;
            case 2: return d_;
            case 3: return e_;
            case 4: return h_;
            case 5: return l_;
            default: return a_;
        }
    }
    Z80_INLINE void setReg(int index, std::uint8_t v) {
        switch (index) {
            case 0: b_ = v; break;
            case 1: c_ = v; break;
            case 2: d_ = v; break;
            case 3: e_ = v; break;
            case 4: h_ = v; break;
            case 5: l_ = v; break;
            default: a_ = v; break;
        }
    }
    // Register pair by its 2-bit opcode field, SP for 3.
    Z80_INLINE std::uint16_t pairValue(int index) const {
        switch (index) {
            case 0: return bc();
            case 1: return de();
            case 2: return hl();
            default: return sp_;
        }
    }
    Z80_INLINE void setPair(int index, std::uint16_t v) {
        switch (index) {
            case 0: split(v, b_, c_); break;
            case 1: split(v, d_, e_); break;
            case 2: split(v, h_, l_); break;
            default: sp_ = v; break;
        }
    }

    Z80_INLINE void tick(int cycles) { remaining_ -= cycles; }
    // Ends the fast loop after the running instruction without a flag to test
    // per instruction: the budget left moves to parked_ until the loop is out.
    Z80_INLINE void leaveFastLoop() {
        parked_ += remaining_;
        remaining_ = 0;
    }
    // After a handler: the loop goes on unless the handler left an interrupt
    // request that IFF1 lets through.
    Z80_INLINE void afterHandler() {
        if constexpr (Bus::HandlersRaiseRequest) {
            if ((*request_ & Z80InterruptBit) != 0 && iff1_) [[unlikely]]
                leaveFastLoop();
        }
    }
    Z80_INLINE void setFlags(std::uint8_t v) { f_ = q_ = v; }
    Z80_INLINE void beginInstruction() {
        lastQ_ = q_;
        q_ = 0;
    }

    // ---- memory and ports ----------------------------------------------------
    // The access type the bus expects most is tested first, so its accesses
    // take no branch. Every type above AccessRom is a handled one.
    Z80_INLINE std::uint8_t read(std::uint16_t address) {
        const std::uint8_t type = memory_[Z80AccessPlane + address];
        if constexpr (Bus::RamBehindHandlers) {
            if (type > AccessRom) [[likely]]
                return readHandled(address);
            if (type == AccessRom) return memory_[Z80RomPlane + address];
            return memory_[Z80RamPlane + address];
        } else {
            if (type == AccessPlain) [[likely]]
                return memory_[Z80RamPlane + address];
            if (type == AccessRom) return memory_[Z80RomPlane + address];
            return readHandled(address);
        }
    }
    Z80_INLINE void write(std::uint16_t address, std::uint8_t v) {
        const std::uint8_t type = memory_[Z80AccessPlane + address];
        if constexpr (Bus::RamBehindHandlers) {
            if (type > AccessRom) [[likely]]
                writeHandled(address, v);
            else if (type == AccessPlain)
                memory_[Z80RamPlane + address] = v;
        } else {
            if (type == AccessPlain) [[likely]]
                memory_[Z80RamPlane + address] = v;
            else if (type != AccessRom)
                writeHandled(address, v);
        }
    }
    Z80_INLINE std::uint8_t readHandled(std::uint16_t address) {
        const std::uint8_t v = bus_.read(address);
        afterHandler();
        return v;
    }
    Z80_INLINE void writeHandled(std::uint16_t address, std::uint8_t v) {
        bus_.write(address, v);
        afterHandler();
    }
    Z80_INLINE std::uint16_t read16(std::uint16_t address) {
        const std::uint8_t lo = read(address);
        return pair(read(static_cast<std::uint16_t>(address + 1)), lo);
    }
    Z80_INLINE void write16(std::uint16_t address, std::uint16_t v) {
        write(address, low(v));
        write(static_cast<std::uint16_t>(address + 1), high(v));
    }
    // A bus whose code runs from ROM has its fetches test for ROM first; a fetch
    // from elsewhere is one call, not a copy of read() at every fetch, which
    // keeps the decoder small enough for the compiler to hold the registers of
    // its hot paths in machine registers.
    Z80_INLINE std::uint8_t readCode(std::uint16_t address) {
        if constexpr (Bus::CodeInRom) {
            const std::uint8_t type = memory_[Z80AccessPlane + address];
            if (type == AccessRom) [[likely]]
                return memory_[Z80RomPlane + address];
            const std::uint8_t v = readOutsideRom(memory_, bus_, address, type);
            if (type > AccessRom) afterHandler();
            return v;
        } else {
            return read(address);
        }
    }
    [[gnu::noinline]] static std::uint8_t readOutsideRom(const std::uint8_t* memory, Bus bus,
                                                         std::uint16_t address, std::uint8_t type) {
        if (type == AccessPlain) return memory[Z80RamPlane + address];
        return bus.read(address);
    }
    Z80_INLINE std::uint8_t fetch() { return readCode(pc_++); }
    Z80_INLINE std::uint16_t fetch16() {
        const std::uint8_t lo = fetch();
        return pair(fetch(), lo);
    }
    Z80_INLINE std::uint8_t fetchOpcode() {
        ++r_;
        return fetch();
    }
    Z80_INLINE std::uint16_t fetchDisplaced(std::uint16_t base) {
        const auto d = static_cast<std::int8_t>(fetch());
        wz_ = static_cast<std::uint16_t>(base + d);
        return wz_;
    }
    Z80_INLINE void push(std::uint16_t v) {
        write(--sp_, high(v));
        write(--sp_, low(v));
    }
    Z80_INLINE std::uint16_t pop() {
        const std::uint16_t v = read16(sp_);
        sp_ = static_cast<std::uint16_t>(sp_ + 2);
        return v;
    }
    // The board decodes only the low 8 address bits of a port.
    Z80_INLINE void out(std::uint16_t port, std::uint8_t v) {
        bus_.write(port & 0xFF, v);
        afterHandler();
    }
    Z80_INLINE std::uint8_t in(std::uint16_t port) { return bus_.in(port); }

    // ---- interrupts and HALT -------------------------------------------------
    Z80_INLINE void acceptInterrupt(std::uint8_t vector) {
        if (halted_) {
            halted_ = false;
            ++pc_;
        }
        iff1_ = iff2_ = false;
        ++r_;
        beginInstruction();
        switch (im_) {
            case 0:  // the vector byte is the instruction on the data bus (RST
                     // and other one-byte opcodes; longer ones would take their
                     // operands from memory at PC), with 2 extra T-states
                tick(2);
                executeMain(vector);
                break;
            case 1:
                tick(13);
                push(pc_);
                pc_ = wz_ = 0x38;
                break;
            default:
                tick(19);
                push(pc_);
                pc_ = wz_ = read16(pair(i_, vector));
                break;
        }
    }

    // The rest of the budget passes in HALT's 4-T-state M1 cycles.
    Z80_INLINE void idleHalted() {
        const std::int32_t steps = (remaining_ - 1) / 4 + 1;  // remaining_ > 0
        remaining_ = static_cast<std::int32_t>(remaining_ - std::int64_t{4} * steps);
        r_ = static_cast<std::uint8_t>(r_ + steps);
    }

    // ---- ALU -----------------------------------------------------------------
    Z80_INLINE void add8(std::uint8_t v, int carry = 0) {
        const unsigned r = a_ + v + carry;
        setFlags(static_cast<std::uint8_t>(kSZ53[r & 0xFF] | ((r >> 8) & FlagC) |
                                           ((a_ ^ v ^ r) & FlagH) |
                                           (((a_ ^ r) & (v ^ r) & 0x80) >> 5)));
        a_ = static_cast<std::uint8_t>(r);
    }
    Z80_INLINE std::uint8_t sub8(std::uint8_t v, int carry = 0) {
        const unsigned r = a_ - v - carry;
        setFlags(static_cast<std::uint8_t>(kSZ53[r & 0xFF] | FlagN | ((r >> 8) & FlagC) |
                                           ((a_ ^ v ^ r) & FlagH) |
                                           (((a_ ^ v) & (a_ ^ r) & 0x80) >> 5)));
        return static_cast<std::uint8_t>(r);
    }
    Z80_INLINE void adc8(std::uint8_t v) { add8(v, f_ & FlagC); }
    Z80_INLINE void sbc8(std::uint8_t v) { a_ = sub8(v, f_ & FlagC); }
    Z80_INLINE void sub(std::uint8_t v) { a_ = sub8(v); }
    // CP takes bits 5 and 3 from the operand, not the result.
    Z80_INLINE void cp(std::uint8_t v) {
        sub8(v);
        setFlags(static_cast<std::uint8_t>((f_ & ~(FlagX | FlagY)) | (v & (FlagX | FlagY))));
    }
    Z80_INLINE void and8(std::uint8_t v) {
        a_ &= v;
        setFlags(kSZ53P[a_] | FlagH);
    }
    Z80_INLINE void xor8(std::uint8_t v) {
        a_ ^= v;
        setFlags(kSZ53P[a_]);
    }
    Z80_INLINE void or8(std::uint8_t v) {
        a_ |= v;
        setFlags(kSZ53P[a_]);
    }
    // The eight ALU operations by their 3-bit opcode field.
    Z80_INLINE void alu(int operation, std::uint8_t v) {
        switch (operation) {
            case 0: add8(v); break;
            case 1: adc8(v); break;
            case 2: sub(v); break;
            case 3: sbc8(v); break;
            case 4: and8(v); break;
            case 5: xor8(v); break;
            case 6: or8(v); break;
            default: cp(v); break;
        }
    }
    Z80_INLINE std::uint8_t inc8(std::uint8_t v) {
        const auto r = static_cast<std::uint8_t>(v + 1);
        setFlags(static_cast<std::uint8_t>((f_ & FlagC) | kSZ53[r] | ((r & 0x0F) == 0 ? FlagH : 0) |
                                           (r == 0x80 ? FlagP : 0)));
        return r;
    }
    Z80_INLINE std::uint8_t dec8(std::uint8_t v) {
        const auto r = static_cast<std::uint8_t>(v - 1);
        setFlags(static_cast<std::uint8_t>((f_ & FlagC) | FlagN | kSZ53[r] |
                                           ((v & 0x0F) == 0 ? FlagH : 0) |
                                           (r == 0x7F ? FlagP : 0)));
        return r;
    }
    Z80_INLINE std::uint16_t add16(std::uint16_t x, std::uint16_t y) {
        const unsigned r = x + y;
        wz_ = static_cast<std::uint16_t>(x + 1);
        setFlags(static_cast<std::uint8_t>((f_ & (FlagS | FlagZ | FlagP)) | ((r >> 16) & FlagC) |
                                           ((r >> 8) & (FlagX | FlagY)) |
                                           (((x ^ y ^ r) >> 8) & FlagH)));
        return static_cast<std::uint16_t>(r);
    }
    Z80_INLINE void adc16(std::uint16_t v) {
        const std::uint16_t x = hl();
        const unsigned r = x + v + (f_ & FlagC);
        wz_ = static_cast<std::uint16_t>(x + 1);
        setFlags(static_cast<std::uint8_t>(
            ((r >> 16) & FlagC) | ((r >> 8) & (FlagS | FlagX | FlagY)) |
            (((x ^ v ^ r) >> 8) & FlagH) | (((x ^ r) & (v ^ r) & 0x8000) >> 13) |
            ((r & 0xFFFF) == 0 ? FlagZ : 0)));
        split(static_cast<std::uint16_t>(r), h_, l_);
    }
    Z80_INLINE void sbc16(std::uint16_t v) {
        const std::uint16_t x = hl();
        const unsigned r = x - v - (f_ & FlagC);
        wz_ = static_cast<std::uint16_t>(x + 1);
        setFlags(static_cast<std::uint8_t>(
            FlagN | ((r >> 16) & FlagC) | ((r >> 8) & (FlagS | FlagX | FlagY)) |
            (((x ^ v ^ r) >> 8) & FlagH) | (((x ^ v) & (x ^ r) & 0x8000) >> 13) |
            ((r & 0xFFFF) == 0 ? FlagZ : 0)));
        split(static_cast<std::uint16_t>(r), h_, l_);
    }

    // ---- accumulator rotates, DAA, CPL, SCF, CCF -------------------------------
    Z80_INLINE void rotateAccumulator(std::uint8_t result, std::uint8_t carry) {
        a_ = result;
        setFlags(static_cast<std::uint8_t>((f_ & (FlagS | FlagZ | FlagP)) | (a_ & (FlagX | FlagY)) |
                                           carry));
    }
    Z80_INLINE void rlca() {
        rotateAccumulator(static_cast<std::uint8_t>(a_ << 1 | a_ >> 7), a_ >> 7);
    }
    Z80_INLINE void rrca() {
        rotateAccumulator(static_cast<std::uint8_t>(a_ >> 1 | a_ << 7), a_ & 1);
    }
    Z80_INLINE void rla() {
        rotateAccumulator(static_cast<std::uint8_t>(a_ << 1 | (f_ & FlagC)), a_ >> 7);
    }
    Z80_INLINE void rra() {
        rotateAccumulator(static_cast<std::uint8_t>(a_ >> 1 | f_ << 7), a_ & 1);
    }
    Z80_INLINE void daa() {
        std::uint8_t adjust = 0;
        std::uint8_t carry = f_ & FlagC;
        if ((f_ & FlagH) != 0 || (a_ & 0x0F) > 9) adjust = 0x06;
        if (carry != 0 || a_ > 0x99) {
            adjust |= 0x60;
            carry = FlagC;
        }
        const bool subtract = (f_ & FlagN) != 0;
        const bool half = subtract ? (f_ & FlagH) != 0 && (a_ & 0x0F) < 6 : (a_ & 0x0F) > 9;
        a_ = static_cast<std::uint8_t>(subtract ? a_ - adjust : a_ + adjust);
        setFlags(static_cast<std::uint8_t>(kSZ53P[a_] | (f_ & FlagN) | carry | (half ? FlagH : 0)));
    }
    Z80_INLINE void cpl() {
        a_ = static_cast<std::uint8_t>(~a_);
        setFlags(static_cast<std::uint8_t>((f_ & (FlagS | FlagZ | FlagP | FlagC)) | FlagH | FlagN |
                                           (a_ & (FlagX | FlagY))));
    }
    // SCF and CCF: bits 5 and 3 come from A, ORed with F's own when the
    // instruction before left the flags alone.
    Z80_INLINE std::uint8_t carryFlagXY() const {
        return static_cast<std::uint8_t>(((lastQ_ ^ f_) | a_) & (FlagX | FlagY));
    }
    Z80_INLINE void scf() {
        setFlags(static_cast<std::uint8_t>((f_ & (FlagS | FlagZ | FlagP)) | carryFlagXY() | FlagC));
    }
    Z80_INLINE void ccf() {
        const std::uint8_t carry = f_ & FlagC;
        setFlags(static_cast<std::uint8_t>((f_ & (FlagS | FlagZ | FlagP)) | carryFlagXY() |
                                           (carry != 0 ? FlagH : FlagC)));
    }

    // ---- jumps, calls, returns ------------------------------------------------
    Z80_INLINE void jr(bool taken) {
        const auto d = static_cast<std::int8_t>(fetch());
        if (taken) {
            pc_ = wz_ = static_cast<std::uint16_t>(pc_ + d);
            tick(5);
        }
    }
    Z80_INLINE void djnz() {
        --b_;
        jr(b_ != 0);
    }
    Z80_INLINE void jp(bool taken) {
        wz_ = fetch16();
        if (taken) pc_ = wz_;
    }
    Z80_INLINE void call(bool taken) {
        wz_ = fetch16();
        if (taken) {
            push(pc_);
            pc_ = wz_;
            tick(7);
        }
    }
    Z80_INLINE void ret() { pc_ = wz_ = pop(); }
    Z80_INLINE void retIf(bool taken) {
        if (taken) {
            ret();
            tick(6);
        }
    }
    Z80_INLINE void rst(std::uint8_t target) {
        push(pc_);
        pc_ = wz_ = target;
    }
    Z80_INLINE void exSp(std::uint16_t& v) {
        const std::uint16_t top = read16(sp_);
        write(static_cast<std::uint16_t>(sp_ + 1), high(v));
        write(sp_, low(v));
        v = wz_ = top;
    }
    Z80_INLINE void exSpHl() {
        std::uint16_t v = hl();
        exSp(v);
        split(v, h_, l_);
    }
    Z80_INLINE void exx() {
        std::uint16_t v = bc();
        split(bc2_, b_, c_);
        bc2_ = v;
        v = de();
        split(de2_, d_, e_);
        de2_ = v;
        v = hl();
        split(hl2_, h_, l_);
        hl2_ = v;
    }
    Z80_INLINE void exAf() {
        const std::uint16_t v = pair(a_, f_);
        split(af2_, a_, f_);
        af2_ = v;
    }
    Z80_INLINE void exDeHl() {
        std::swap(d_, h_);
        std::swap(e_, l_);
    }

    Z80_INLINE void storeIndirect(std::uint16_t address) {
        write(address, a_);
        wz_ = pair(a_, static_cast<std::uint8_t>(address + 1));
    }
    Z80_INLINE void loadIndirect(std::uint16_t address) {
        a_ = read(address);
        wz_ = static_cast<std::uint16_t>(address + 1);
    }
    Z80_INLINE void storeWord(std::uint16_t v) {
        const std::uint16_t address = fetch16();
        write16(address, v);
        wz_ = static_cast<std::uint16_t>(address + 1);
    }
    Z80_INLINE std::uint16_t loadWord() {
        const std::uint16_t address = fetch16();
        wz_ = static_cast<std::uint16_t>(address + 1);
        return read16(address);
    }
    Z80_INLINE void halt() {
        halted_ = true;
        --pc_;
        leaveFastLoop();
    }
    Z80_INLINE void ei() {
        iff1_ = iff2_ = eiPending_ = true;
        leaveFastLoop();
    }

    // ---- decoders ------------------------------------------------------------
    // One instruction whose first opcode byte has been fetched.
    Z80_INLINE void executeMain(std::uint8_t op);
    Z80_INLINE void executeCb();
    Z80_INLINE std::uint8_t shiftRotate(std::uint8_t op, std::uint8_t v);
    Z80_INLINE std::uint8_t modifyBits(std::uint8_t op, std::uint8_t v);
    Z80_INLINE void testBit(std::uint8_t op, std::uint8_t v, std::uint8_t xySource);
    Z80_INLINE void executeEd();
    Z80_INLINE void executeEdRow(std::uint8_t op);
    Z80_INLINE void executeEdLastColumn(std::uint8_t op);
    Z80_INLINE void executeBlock(std::uint8_t op);
    Z80_INLINE void repeatBlock(bool io, unsigned sum);
    Z80_INLINE void repeatIoFlags(unsigned sum);
    Z80_INLINE unsigned blockIoFlags(std::uint8_t v, std::uint8_t addend);
    Z80_INLINE bool executeIndexPrefix(std::uint8_t& op);
    Z80_INLINE bool executeIndexed(std::uint16_t& xy, std::uint8_t op);
    Z80_INLINE void executeIndexedCb(std::uint16_t xy);
};

}  // namespace velbor::z80

#include "z80/z80_decode_main.h"
#include "z80/z80_decode_prefixed.h"

#undef Z80_INLINE

#endif
