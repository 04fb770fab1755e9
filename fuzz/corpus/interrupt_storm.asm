; Interrupt storm: the main loop changes the vector on every pass; each
; interrupt moves on to the next mode (0, 1, 2, 2), enables interrupts again
; at once, and every eighth one never returns, so the stack walks down memory.
    org 0
    di
    ld sp,0x4f00
    ld a,0x30
    ld i,a                  ; mode-2 table at 0x3000, every entry 0x0101
    im 2
    ld a,1
    ld (0x5000),a
    ei
main:
    inc a
    out (0),a
    jr main
    ds 0x38 - $, 0
    jp handler              ; mode 1, and RST 38 from the bus in mode 0
    ds 0x101 - $, 0
handler:
    push af
    ld a,(0x4e00)
    inc a
    ld (0x4e00),a
    and 3
    jr z,mode0
    dec a
    jr z,mode1
    im 2
    jr modeset
mode0:
    im 0
    jr modeset
mode1:
    im 1
modeset:
    ld a,0x3c
    ld (0x4040),a
    ld a,(0x4e00)
    and 7
    jr z,noreturn
    pop af
    ei
    reti
noreturn:
    ei
    jp main
    ds 0x3000 - $, 0
    ds 0x200, 0x01          ; the mode-2 table: any vector reads 0x0101
    ds 0x4000 - $, 0
    ds 0x2000, 0x1e
