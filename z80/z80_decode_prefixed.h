// The prefixed opcode tables of the Z80 core: CB (bit operations), ED
// (extended), DD/FD (IX/IY) and DD CB / FD CB (indexed bit operations). Part of
// Core in z80_core.h, which includes it.
#ifndef VELBOR_Z80_Z80_DECODE_PREFIXED_H
#define VELBOR_Z80_Z80_DECODE_PREFIXED_H

namespace velbor::z80 {

// ---- CB ----------------------------------------------------------------------

// RLC, RRC, RL, RR, SLA, SRA, SLL, SRL by bits 3-5 of the opcode.
template <typename Bus>
Z80_INLINE std::uint8_t Core<Bus>::shiftRotate(std::uint8_t op, std::uint8_t v) {
    std::uint8_t r = 0;
    std::uint8_t carry = 0;
    switch ((op >> 3) & 7) {
        case 0: r = static_cast<std::uint8_t>(v << 1 | v >> 7), carry = v >> 7; break;
        case 1: r = static_cast<std::uint8_t>(v >> 1 | v << 7), carry = v & 1; break;
        case 2: r = static_cast<std::uint8_t>(v << 1 | (f_ & FlagC)), carry = v >> 7; break;
        case 3: r = static_cast<std::uint8_t>(v >> 1 | f_ << 7), carry = v & 1; break;
        case 4: r = static_cast<std::uint8_t>(v << 1), carry = v >> 7; break;
        case 5: r = static_cast<std::uint8_t>((v >> 1) | (v & 0x80)), carry = v & 1; break;
        case 6: r = static_cast<std::uint8_t>(v << 1 | 1), carry = v >> 7; break;
        default: r = static_cast<std::uint8_t>(v >> 1), carry = v & 1; break;
    }
    setFlags(static_cast<std::uint8_t>(kSZ53P[r] | carry));
    return r;
}

// The CB opcodes that change their operand: shifts and rotates, RES, SET.
template <typename Bus>
Z80_INLINE std::uint8_t Core<Bus>::modifyBits(std::uint8_t op, std::uint8_t v) {
    const auto mask = static_cast<std::uint8_t>(1 << ((op >> 3) & 7));
    if (op < 0x40) return shiftRotate(op, v);
    return static_cast<std::uint8_t>(op < 0xC0 ? v & ~mask : v | mask);
}

// BIT n: bits 5 and 3 come from the register itself, or for a memory operand
// from the high byte of its address (WZ).
template <typename Bus>
Z80_INLINE void Core<Bus>::testBit(std::uint8_t op, std::uint8_t v, std::uint8_t xySource) {
    const auto bit = static_cast<std::uint8_t>(v & (1 << ((op >> 3) & 7)));
    setFlags(static_cast<std::uint8_t>((f_ & FlagC) | FlagH | (xySource & (FlagX | FlagY)) |
                                       (bit & FlagS) | (bit == 0 ? FlagZ | FlagP : 0)));
}

template <typename Bus>
Z80_INLINE void Core<Bus>::executeCb() {
    const std::uint8_t op = fetchOpcode();
    const bool isBit = (op & 0xC0) == 0x40;
    if ((op & 7) == 6) {
        const std::uint16_t address = hl();
        const std::uint8_t v = read(address);
        if (isBit) {
            tick(12);
            testBit(op, v, high(wz_));
        } else {
            tick(15);
            write(address, modifyBits(op, v));
        }
        return;
    }
    tick(8);
    const std::uint8_t v = regValue(op & 7);
    if (isBit) {
        testBit(op, v, v);
    } else {
        setReg(op & 7, modifyBits(op, v));
    }
}

// ---- ED ----------------------------------------------------------------------

template <typename Bus>
Z80_INLINE void Core<Bus>::executeEd() {
    const std::uint8_t op = fetchOpcode();
    tick(kEdCycles[op]);
    if (op >= 0x40 && op < 0x80) {
        executeEdRow(op);
    } else if (op >= 0xA0 && op < 0xC0 && (op & 4) == 0) {
        executeBlock(op);
    }
    // Every other ED opcode is an 8-T-state no-op.
}

// 0x40-0x7F: a row of eight per register (or pair) in bits 3-5.
template <typename Bus>
Z80_INLINE void Core<Bus>::executeEdRow(std::uint8_t op) {
    const int index = (op >> 3) & 7;
    const int pairIndex = (op >> 4) & 3;
    switch (op & 7) {
        case 0: {  // IN r,(C); IN (C) (index 6) sets only the flags
            const std::uint8_t v = in(bc());
            wz_ = static_cast<std::uint16_t>(bc() + 1);
            setFlags(static_cast<std::uint8_t>((f_ & FlagC) | kSZ53P[v]));
            if (index != 6) setReg(index, v);
            break;
        }
        case 1:  // OUT (C),r; OUT (C),0 for index 6
            out(bc(), index == 6 ? 0 : regValue(index));
            wz_ = static_cast<std::uint16_t>(bc() + 1);
            break;
        case 2:
            if ((op & 8) == 0) {
                sbc16(pairValue(pairIndex));
            } else {
                adc16(pairValue(pairIndex));
            }
            break;
        case 3:
            if ((op & 8) == 0) {
                storeWord(pairValue(pairIndex));
            } else {
                setPair(pairIndex, loadWord());
            }
            break;
        case 4: {  // NEG
            const std::uint8_t v = a_;
            a_ = 0;
            sub(v);
            break;
        }
        case 5:  // RETN, RETI
            iff1_ = iff2_;
            leaveFastLoop();
            ret();
            break;
        case 6: {  // IM 0, 0/1, 1, 2 by bits 3-4
            constexpr std::uint8_t modes[4] = {0, 0, 1, 2};
            im_ = modes[(op >> 3) & 3];
            break;
        }
        default: executeEdLastColumn(op); break;
    }
}

template <typename Bus>
Z80_INLINE void Core<Bus>::executeEdLastColumn(std::uint8_t op) {
    switch (op) {
        case 0x47: i_ = a_; break;
        case 0x4F: r_ = a_, r7_ = a_ & 0x80; break;
        case 0x57:
        case 0x5F:
            a_ = op == 0x57 ? i_ : rValue();
            setFlags(static_cast<std::uint8_t>((f_ & FlagC) | kSZ53[a_] | (iff2_ ? FlagP : 0)));
            break;
        case 0x67: {  // RRD
            const std::uint8_t v = read(hl());
            write(hl(), static_cast<std::uint8_t>(a_ << 4 | v >> 4));
            a_ = static_cast<std::uint8_t>((a_ & 0xF0) | (v & 0x0F));
            setFlags(static_cast<std::uint8_t>((f_ & FlagC) | kSZ53P[a_]));
            wz_ = static_cast<std::uint16_t>(hl() + 1);
            break;
        }
        case 0x6F: {  // RLD
            const std::uint8_t v = read(hl());
            write(hl(), static_cast<std::uint8_t>(v << 4 | (a_ & 0x0F)));
            a_ = static_cast<std::uint8_t>((a_ & 0xF0) | v >> 4);
            setFlags(static_cast<std::uint8_t>((f_ & FlagC) | kSZ53P[a_]));
            wz_ = static_cast<std::uint16_t>(hl() + 1);
            break;
        }
        default: break;  // 0x77, 0x7F: no-ops
    }
}

// LDI/CPI/INI/OUTI (bits 0-1) with bit 3 for the decrementing form and bit 4
// for the repeating one.
template <typename Bus>
Z80_INLINE void Core<Bus>::executeBlock(std::uint8_t op) {
    const int step = (op & 8) != 0 ? -1 : 1;
    const bool repeat = (op & 0x10) != 0;
    const std::uint16_t address = hl();
    split(static_cast<std::uint16_t>(address + step), h_, l_);
    bool again = false;
    unsigned sum = 0;  // the I/O forms: the byte moved plus the low byte it meets
    switch (op & 3) {
        case 0: {  // LDI, LDD
            const std::uint8_t v = read(address);
            write(de(), v);
            split(static_cast<std::uint16_t>(de() + step), d_, e_);
            split(static_cast<std::uint16_t>(bc() - 1), b_, c_);
            const auto n = static_cast<std::uint8_t>(v + a_);
            setFlags(static_cast<std::uint8_t>((f_ & (FlagS | FlagZ | FlagC)) |
                                               (bc() != 0 ? FlagP : 0) | (n & FlagX) |
                                               ((n << 4) & FlagY)));
            again = bc() != 0;
            break;
        }
        case 1: {  // CPI, CPD
            const std::uint8_t v = read(address);
            const auto r = static_cast<std::uint8_t>(a_ - v);
            const std::uint8_t half = (a_ ^ v ^ r) & FlagH;
            const auto n = static_cast<std::uint8_t>(r - (half != 0 ? 1 : 0));
            split(static_cast<std::uint16_t>(bc() - 1), b_, c_);
            wz_ = static_cast<std::uint16_t>(wz_ + step);
            setFlags(static_cast<std::uint8_t>((f_ & FlagC) | FlagN | (kSZ53[r] & (FlagS | FlagZ)) |
                                               half | (bc() != 0 ? FlagP : 0) | (n & FlagX) |
                                               ((n << 4) & FlagY)));
            again = bc() != 0 && r != 0;
            break;
        }
        case 2: {  // INI, IND
            wz_ = static_cast<std::uint16_t>(bc() + step);
            const std::uint8_t v = in(bc());
            write(address, v);
            --b_;
            sum = blockIoFlags(v, static_cast<std::uint8_t>(c_ + step));
            again = b_ != 0;
            break;
        }
        default: {  // OUTI, OUTD
            const std::uint8_t v = read(address);
            --b_;
            wz_ = static_cast<std::uint16_t>(bc() + step);
            out(bc(), v);
            sum = blockIoFlags(v, l_);
            again = b_ != 0;
            break;
        }
    }
    if (repeat && again) repeatBlock((op & 2) != 0, sum);
}

// A step that repeats goes back to the ED prefix; the flags the chip leaves
// then differ from the step's: bits 5 and 3 are bits 13 and 11 of that PC, and
// the I/O forms redo H and P as the interrupted step's B counts on.
template <typename Bus>
Z80_INLINE void Core<Bus>::repeatBlock(bool io, unsigned sum) {
    pc_ = static_cast<std::uint16_t>(pc_ - 2);
    wz_ = static_cast<std::uint16_t>(pc_ + 1);
    tick(5);
    if (io) repeatIoFlags(sum);
    setFlags(static_cast<std::uint8_t>((f_ & ~(FlagX | FlagY)) | (high(pc_) & (FlagX | FlagY))));
}

template <typename Bus>
Z80_INLINE void Core<Bus>::repeatIoFlags(unsigned sum) {
    std::uint8_t parityOf = (sum & 7) ^ b_;
    bool half = false;
    if ((f_ & FlagC) == 0) {
        parityOf ^= b_ & 7;
    } else if ((f_ & FlagN) != 0) {
        parityOf ^= (b_ - 1) & 7;
        half = (b_ & 0x0F) == 0x00;
    } else {
        parityOf ^= (b_ + 1) & 7;
        half = (b_ & 0x0F) == 0x0F;
    }
    setFlags(static_cast<std::uint8_t>((f_ & ~(FlagH | FlagP)) | (half ? FlagH : 0) |
                                       (kSZ53P[parityOf] & FlagP)));
}

// Flags of the block input and output instructions, from the byte moved and
// the low byte it is added to; returns their sum.
template <typename Bus>
Z80_INLINE unsigned Core<Bus>::blockIoFlags(std::uint8_t v, std::uint8_t addend) {
    const unsigned k = v + addend;
    setFlags(static_cast<std::uint8_t>(kSZ53[b_] | ((v & 0x80) != 0 ? FlagN : 0) |
                                       (k > 0xFF ? FlagH | FlagC : 0) |
                                       (kSZ53P[(k & 7) ^ b_] & FlagP)));
    return k;
}

// ---- DD / FD -----------------------------------------------------------------

// Runs the opcode after a DD or FD prefix (in op) with IX or IY. Returns false
// when that opcode is one the prefix leaves alone: op then holds it, to run as
// unprefixed (or as the next prefix).
template <typename Bus>
Z80_INLINE bool Core<Bus>::executeIndexPrefix(std::uint8_t& op) {
    const bool isIx = op == 0xDD;
    std::uint16_t xy = isIx ? ix_ : iy_;
    op = fetchOpcode();
    const bool done = executeIndexed(xy, op);
    if (isIx) {
        ix_ = xy;
    } else {
        iy_ = xy;
    }
    return done;
}

// Executes an opcode after DD or FD with xy standing for IX or IY. Returns false
// for an opcode the prefix leaves alone, which then runs as unprefixed.
template <typename Bus>
Z80_INLINE bool Core<Bus>::executeIndexed(std::uint16_t& xy, std::uint8_t op) {
    tick(kIndexCycles[op]);
    switch (op) {
        case 0x09: xy = add16(xy, bc()); break;
        case 0x19: xy = add16(xy, de()); break;
        case 0x21: xy = fetch16(); break;
        case 0x22: storeWord(xy); break;
        case 0x23: ++xy; break;
        case 0x24: setHigh(xy, inc8(high(xy))); break;
        case 0x25: setHigh(xy, dec8(high(xy))); break;
        case 0x26: setHigh(xy, fetch()); break;
        case 0x29: xy = add16(xy, xy); break;
        case 0x2A: xy = loadWord(); break;
        case 0x2B: --xy; break;
        case 0x2C: setLow(xy, inc8(low(xy))); break;
        case 0x2D: setLow(xy, dec8(low(xy))); break;
        case 0x2E: setLow(xy, fetch()); break;
        case 0x34: {
            const std::uint16_t address = fetchDisplaced(xy);
            write(address, inc8(read(address)));
            break;
        }
        case 0x35: {
            const std::uint16_t address = fetchDisplaced(xy);
            write(address, dec8(read(address)));
            break;
        }
        case 0x36: {
            const std::uint16_t address = fetchDisplaced(xy);
            write(address, fetch());
            break;
        }
        case 0x39: xy = add16(xy, sp_); break;
        case 0x44: b_ = high(xy); break;
        case 0x45: b_ = low(xy); break;
        case 0x46: b_ = read(fetchDisplaced(xy)); break;
        case 0x4C: c_ = high(xy); break;
        case 0x4D: c_ = low(xy); break;
        case 0x4E: c_ = read(fetchDisplaced(xy)); break;
        case 0x54: d_ = high(xy); break;
        case 0x55: d_ = low(xy); break;
        case 0x56: d_ = read(fetchDisplaced(xy)); break;
        case 0x5C: e_ = high(xy); break;
        case 0x5D: e_ = low(xy); break;
        case 0x5E: e_ = read(fetchDisplaced(xy)); break;
        case 0x60: setHigh(xy, b_); break;
        case 0x61: setHigh(xy, c_); break;
        case 0x62: setHigh(xy, d_); break;
        case 0x63: setHigh(xy, e_); break;
        case 0x64: setHigh(xy, high(xy)); break;
        case 0x65: setHigh(xy, low(xy)); break;
        case 0x66: h_ = read(fetchDisplaced(xy)); break;
        case 0x67: setHigh(xy, a_); break;
        case 0x68: setLow(xy, b_); break;
        case 0x69: setLow(xy, c_); break;
        case 0x6A: setLow(xy, d_); break;
        case 0x6B: setLow(xy, e_); break;
        case 0x6C: setLow(xy, high(xy)); break;
        case 0x6D: setLow(xy, low(xy)); break;
        case 0x6E: l_ = read(fetchDisplaced(xy)); break;
        case 0x6F: setLow(xy, a_); break;
        case 0x70: write(fetchDisplaced(xy), b_); break;
        case 0x71: write(fetchDisplaced(xy), c_); break;
        case 0x72: write(fetchDisplaced(xy), d_); break;
        case 0x73: write(fetchDisplaced(xy), e_); break;
        case 0x74: write(fetchDisplaced(xy), h_); break;
        case 0x75: write(fetchDisplaced(xy), l_); break;
        case 0x77: write(fetchDisplaced(xy), a_); break;
        case 0x7C: a_ = high(xy); break;
        case 0x7D: a_ = low(xy); break;
        case 0x7E: a_ = read(fetchDisplaced(xy)); break;
        case 0x84: add8(high(xy)); break;
        case 0x85: add8(low(xy)); break;
        case 0x86: add8(read(fetchDisplaced(xy))); break;
        case 0x8C: adc8(high(xy)); break;
        case 0x8D: adc8(low(xy)); break;
        case 0x8E: adc8(read(fetchDisplaced(xy))); break;
        case 0x94: sub(high(xy)); break;
        case 0x95: sub(low(xy)); break;
        case 0x96: sub(read(fetchDisplaced(xy))); break;
        case 0x9C: sbc8(high(xy)); break;
        case 0x9D: sbc8(low(xy)); break;
        case 0x9E: sbc8(read(fetchDisplaced(xy))); break;
        case 0xA4: and8(high(xy)); break;
        case 0xA5: and8(low(xy)); break;
        case 0xA6: and8(read(fetchDisplaced(xy))); break;
        case 0xAC: xor8(high(xy)); break;
        case 0xAD: xor8(low(xy)); break;
        case 0xAE: xor8(read(fetchDisplaced(xy))); break;
        case 0xB4: or8(high(xy)); break;
        case 0xB5: or8(low(xy)); break;
        case 0xB6: or8(read(fetchDisplaced(xy))); break;
        case 0xBC: cp(high(xy)); break;
        case 0xBD: cp(low(xy)); break;
        case 0xBE: cp(read(fetchDisplaced(xy))); break;
        case 0xCB: executeIndexedCb(xy); break;
        case 0xE1: xy = pop(); break;
        case 0xE3: exSp(xy); break;
        case 0xE5: push(xy); break;
        case 0xE9: pc_ = xy; break;
        case 0xF9: sp_ = xy; break;
        default: return false;
    }
    return true;
}

// DD CB d op / FD CB d op: the operand is (xy+d); the undocumented forms with a
// register field other than 6 also copy the result into that register.
template <typename Bus>
Z80_INLINE void Core<Bus>::executeIndexedCb(std::uint16_t xy) {
    const std::uint16_t address = fetchDisplaced(xy);
    const std::uint8_t op = fetch();
    const std::uint8_t v = read(address);
    if ((op & 0xC0) == 0x40) {
        tick(20);
        testBit(op, v, high(address));
        return;
    }
    tick(23);
    const std::uint8_t r = modifyBits(op, v);
    write(address, r);
    if ((op & 7) != 6) setReg(op & 7, r);
}

}  // namespace velbor::z80

#endif
