// The unprefixed opcode table of the Z80 core, one case per opcode. Part of
// Core in z80_core.h, which includes it.
#ifndef VELBOR_Z80_Z80_DECODE_MAIN_H
#define VELBOR_Z80_Z80_DECODE_MAIN_H

namespace velbor::z80 {

template <typename Bus>
Z80_INLINE void Core<Bus>::executeMain(std::uint8_t op) {
    for (;;) {  // repeats only for a DD or FD prefix before an opcode it leaves alone
        tick(kMainCycles[op]);
        switch (op) {
            /* 0x00 */
            case 0x00: break;
            case 0x01: c_ = fetch(), b_ = fetch(); break;
            case 0x02: storeIndirect(bc()); break;
            case 0x03: split(static_cast<std::uint16_t>(bc() + 1), b_, c_); break;
            case 0x04: b_ = inc8(b_); break;
            case 0x05: b_ = dec8(b_); break;
            case 0x06: b_ = fetch(); break;
            case 0x07: rlca(); break;
            /* 0x08 */
            case 0x08: exAf(); break;
            case 0x09: split(add16(hl(), bc()), h_, l_); break;
            case 0x0A: loadIndirect(bc()); break;
            case 0x0B: split(static_cast<std::uint16_t>(bc() - 1), b_, c_); break;
            case 0x0C: c_ = inc8(c_); break;
            case 0x0D: c_ = dec8(c_); break;
            case 0x0E: c_ = fetch(); break;
            case 0x0F: rrca(); break;
            /* 0x10 */
            case 0x10: djnz(); break;
            case 0x11: e_ = fetch(), d_ = fetch(); break;
            case 0x12: storeIndirect(de()); break;
            case 0x13: split(static_cast<std::uint16_t>(de() + 1), d_, e_); break;
            case 0x14: d_ = inc8(d_); break;
            case 0x15: d_ = dec8(d_); break;
            case 0x16: d_ = fetch(); break;
            case 0x17: rla(); break;
            /* 0x18 */
            case 0x18: jr(true); break;
            case 0x19: split(add16(hl(), de()), h_, l_); break;
            case 0x1A: loadIndirect(de()); break;
            case 0x1B: split(static_cast<std::uint16_t>(de() - 1), d_, e_); break;
            case 0x1C: e_ = inc8(e_); break;
            case 0x1D: e_ = dec8(e_); break;
            case 0x1E: e_ = fetch(); break;
            case 0x1F: rra(); break;
            /* 0x20 */
            case 0x20: jr((f_ & FlagZ) == 0); break;
            case 0x21: l_ = fetch(), h_ = fetch(); break;
            case 0x22: storeWord(hl()); break;
            case 0x23: split(static_cast<std::uint16_t>(hl() + 1), h_, l_); break;
            case 0x24: h_ = inc8(h_); break;
            case 0x25: h_ = dec8(h_); break;
            case 0x26: h_ = fetch(); break;
            case 0x27: daa(); break;
            /* 0x28 */
            case 0x28: jr((f_ & FlagZ) != 0); break;
            case 0x29: split(add16(hl(), hl()), h_, l_); break;
            case 0x2A: split(loadWord(), h_, l_); break;
            case 0x2B: split(static_cast<std::uint16_t>(hl() - 1), h_, l_); break;
            case 0x2C: l_ = inc8(l_); break;
            case 0x2D: l_ = dec8(l_); break;
            case 0x2E: l_ = fetch(); break;
            case 0x2F: cpl(); break;
            /* 0x30 */
            case 0x30: jr((f_ & FlagC) == 0); break;
            case 0x31: sp_ = fetch16(); break;
            case 0x32: storeIndirect(fetch16()); break;
            case 0x33: ++sp_; break;
            case 0x34: write(hl(), inc8(read(hl()))); break;
            case 0x35: write(hl(), dec8(read(hl()))); break;
            case 0x36: write(hl(), fetch()); break;
            case 0x37: scf(); break;
            /* 0x38 */
            case 0x38: jr((f_ & FlagC) != 0); break;
            case 0x39: split(add16(hl(), sp_), h_, l_); break;
            case 0x3A: loadIndirect(fetch16()); break;
            case 0x3B: --sp_; break;
            case 0x3C: a_ = inc8(a_); break;
            case 0x3D: a_ = dec8(a_); break;
            case 0x3E: a_ = fetch(); break;
            case 0x3F: ccf(); break;
            /* 0x40 */
            case 0x40: break;
            case 0x41: b_ = c_; break;
            case 0x42: b_ = d_; break;
            case 0x43: b_ = e_; break;
            case 0x44: b_ = h_; break;
            case 0x45: b_ = l_; break;
            case 0x46: b_ = read(hl()); break;
            case 0x47: b_ = a_; break;
            /* 0x48 */
            case 0x48: c_ = b_; break;
            case 0x49: break;
            case 0x4A: c_ = d_; break;
            case 0x4B: c_ = e_; break;
            case 0x4C: c_ = h_; break;
            case 0x4D: c_ = l_; break;
            case 0x4E: c_ = read(hl()); break;
            case 0x4F: c_ = a_; break;
            /* 0x50 */
            case 0x50: d_ = b_; break;
            case 0x51: d_ = c_; break;
            case 0x52: break;
            case 0x53: d_ = e_; break;
            case 0x54: d_ = h_; break;
            case 0x55: d_ = l_; break;
            case 0x56: d_ = read(hl()); break;
            case 0x57: d_ = a_; break;
            /* 0x58 */
            case 0x58: e_ = b_; break;
            case 0x59: e_ = c_; break;
            case 0x5A: e_ = d_; break;
            case 0x5B: break;
            case 0x5C: e_ = h_; break;
            case 0x5D: e_ = l_; break;
            case 0x5E: e_ = read(hl()); break;
            case 0x5F: e_ = a_; break;
            /* 0x60 */
            case 0x60: h_ = b_; break;
            case 0x61: h_ = c_; break;
            case 0x62: h_ = d_; break;
            case 0x63: h_ = e_; break;
            case 0x64: break;
            case 0x65: h_ = l_; break;
            case 0x66: h_ = read(hl()); break;
            case 0x67: h_ = a_; break;
            /* 0x68 */
            case 0x68: l_ = b_; break;
            case 0x69: l_ = c_; break;
            case 0x6A: l_ = d_; break;
            case 0x6B: l_ = e_; break;
            case 0x6C: l_ = h_; break;
            case 0x6D: break;
            case 0x6E: l_ = read(hl()); break;
            case 0x6F: l_ = a_; break;
            /* 0x70 */
            case 0x70: write(hl(), b_); break;
            case 0x71: write(hl(), c_); break;
            case 0x72: write(hl(), d_); break;
            case 0x73: write(hl(), e_); break;
            case 0x74: write(hl(), h_); break;
            case 0x75: write(hl(), l_); break;
            case 0x76: halt(); break;
            case 0x77: write(hl(), a_); break;
            /* 0x78 */
            case 0x78: a_ = b_; break;
            case 0x79: a_ = c_; break;
            case 0x7A: a_ = d_; break;
            case 0x7B: a_ = e_; break;
            case 0x7C: a_ = h_; break;
            case 0x7D: a_ = l_; break;
            case 0x7E: a_ = read(hl()); break;
            case 0x7F: break;
            /* 0x80 */
            case 0x80: add8(b_); break;
            case 0x81: add8(c_); break;
            case 0x82: add8(d_); break;
            case 0x83: add8(e_); break;
            case 0x84: add8(h_); break;
            case 0x85: add8(l_); break;
            case 0x86: add8(read(hl())); break;
            case 0x87: add8(a_); break;
            /* 0x88 */
            case 0x88: adc8(b_); break;
            case 0x89: adc8(c_); break;
            case 0x8A: adc8(d_); break;
            case 0x8B: adc8(e_); break;
            case 0x8C: adc8(h_); break;
            case 0x8D: adc8(l_); break;
            case 0x8E: adc8(read(hl())); break;
            case 0x8F: adc8(a_); break;
            /* 0x90 */
            case 0x90: sub(b_); break;
            case 0x91: sub(c_); break;
            case 0x92: sub(d_); break;
            case 0x93: sub(e_); break;
            case 0x94: sub(h_); break;
            case 0x95: sub(l_); break;
            case 0x96: sub(read(hl())); break;
            case 0x97: sub(a_); break;
            /* 0x98 */
            case 0x98: sbc8(b_); break;
            case 0x99: sbc8(c_); break;
            case 0x9A: sbc8(d_); break;
            case 0x9B: sbc8(e_); break;
            case 0x9C: sbc8(h_); break;
            case 0x9D: sbc8(l_); break;
            case 0x9E: sbc8(read(hl())); break;
            case 0x9F: sbc8(a_); break;
            /* 0xA0 */
            case 0xA0: and8(b_); break;
            case 0xA1: and8(c_); break;
            case 0xA2: and8(d_); break;
            case 0xA3: and8(e_); break;
            case 0xA4: and8(h_); break;
            case 0xA5: and8(l_); break;
            case 0xA6: and8(read(hl())); break;
            case 0xA7: and8(a_); break;
            /* 0xA8 */
            case 0xA8: xor8(b_); break;
            case 0xA9: xor8(c_); break;
            case 0xAA: xor8(d_); break;
            case 0xAB: xor8(e_); break;
            case 0xAC: xor8(h_); break;
            case 0xAD: xor8(l_); break;
            case 0xAE: xor8(read(hl())); break;
            case 0xAF: xor8(a_); break;
            /* 0xB0 */
            case 0xB0: or8(b_); break;
            case 0xB1: or8(c_); break;
            case 0xB2: or8(d_); break;
            case 0xB3: or8(e_); break;
            case 0xB4: or8(h_); break;
            case 0xB5: or8(l_); break;
            case 0xB6: or8(read(hl())); break;
            case 0xB7: or8(a_); break;
            /* 0xB8 */
            case 0xB8: cp(b_); break;
            case 0xB9: cp(c_); break;
            case 0xBA: cp(d_); break;
            case 0xBB: cp(e_); break;
            case 0xBC: cp(h_); break;
            case 0xBD: cp(l_); break;
            case 0xBE: cp(read(hl())); break;
            case 0xBF: cp(a_); break;
            /* 0xC0 */
            case 0xC0: retIf((f_ & FlagZ) == 0); break;
            case 0xC1: split(pop(), b_, c_); break;
            case 0xC2: jp((f_ & FlagZ) == 0); break;
            case 0xC3: jp(true); break;
            case 0xC4: call((f_ & FlagZ) == 0); break;
            case 0xC5: push(bc()); break;
            case 0xC6: add8(fetch()); break;
            case 0xC7: rst(0x00); break;
            /* 0xC8 */
            case 0xC8: retIf((f_ & FlagZ) != 0); break;
            case 0xC9: ret(); break;
            case 0xCA: jp((f_ & FlagZ) != 0); break;
            case 0xCB: executeCb(); break;
            case 0xCC: call((f_ & FlagZ) != 0); break;
            case 0xCD: call(true); break;
            case 0xCE: adc8(fetch()); break;
            case 0xCF: rst(0x08); break;
            /* 0xD0 */
            case 0xD0: retIf((f_ & FlagC) == 0); break;
            case 0xD1: split(pop(), d_, e_); break;
            case 0xD2: jp((f_ & FlagC) == 0); break;
            case 0xD3: {
                const std::uint8_t port = fetch();
                out(pair(a_, port), a_);
                wz_ = pair(a_, static_cast<std::uint8_t>(port + 1));
                break;
            }
            case 0xD4: call((f_ & FlagC) == 0); break;
            case 0xD5: push(de()); break;
            case 0xD6: sub(fetch()); break;
            case 0xD7: rst(0x10); break;
            /* 0xD8 */
            case 0xD8: retIf((f_ & FlagC) != 0); break;
            case 0xD9: exx(); break;
            case 0xDA: jp((f_ & FlagC) != 0); break;
            case 0xDB: {
                const std::uint16_t port = pair(a_, fetch());
                a_ = in(port);
                wz_ = static_cast<std::uint16_t>(port + 1);
                break;
            }
            case 0xDC: call((f_ & FlagC) != 0); break;
            case 0xDD:
                if (executeIndexPrefix(op)) return;
                continue;
            case 0xDE: sbc8(fetch()); break;
            case 0xDF: rst(0x18); break;
            /* 0xE0 */
            case 0xE0: retIf((f_ & FlagP) == 0); break;
            case 0xE1: split(pop(), h_, l_); break;
            case 0xE2: jp((f_ & FlagP) == 0); break;
            case 0xE3: exSpHl(); break;
            case 0xE4: call((f_ & FlagP) == 0); break;
            case 0xE5: push(hl()); break;
            case 0xE6: and8(fetch()); break;
            case 0xE7: rst(0x20); break;
            /* 0xE8 */
            case 0xE8: retIf((f_ & FlagP) != 0); break;
            case 0xE9: pc_ = hl(); break;
            case 0xEA: jp((f_ & FlagP) != 0); break;
            case 0xEB: exDeHl(); break;
            case 0xEC: call((f_ & FlagP) != 0); break;
            case 0xED: executeEd(); break;
            case 0xEE: xor8(fetch()); break;
            case 0xEF: rst(0x28); break;
            /* 0xF0 */
            case 0xF0: retIf((f_ & FlagS) == 0); break;
            case 0xF1: split(pop(), a_, f_); break;
            case 0xF2: jp((f_ & FlagS) == 0); break;
            case 0xF3: iff1_ = iff2_ = false; break;
            case 0xF4: call((f_ & FlagS) == 0); break;
            case 0xF5: push(pair(a_, f_)); break;
            case 0xF6: or8(fetch()); break;
            case 0xF7: rst(0x30); break;
            /* 0xF8 */
            case 0xF8: retIf((f_ & FlagS) != 0); break;
            case 0xF9: sp_ = hl(); break;
            case 0xFA: jp((f_ & FlagS) != 0); break;
            case 0xFB: ei(); break;
            case 0xFC: call((f_ & FlagS) != 0); break;
            case 0xFD:
                if (executeIndexPrefix(op)) return;
                continue;
            case 0xFE: cp(fetch()); break;
            case 0xFF: rst(0x38); break;
        }
        return;
    }
}

}  // namespace velbor::z80

#endif
