; A tight OUT (0) loop with interrupts on in mode 2: the vector latch changes
; on every pass, so each request takes whatever vector it finds.
    org 0
    di
    ld sp,0x4f00
    ld a,0x3c
    ld (0x4040),a
    ld a,0x31
    ld i,a                  ; mode-2 table at 0x3100, every entry 0x0202
    im 2
    ld a,1
    ld (0x5000),a
    ei
    xor a
tight:
    out (0),a
    inc a
    jr tight
    ds 0x202 - $, 0
    ei
    reti
    ds 0x3100 - $, 0
    ds 0x200, 0x02
    ds 0x4000 - $, 0
    ds 0x2000, 0x4b
