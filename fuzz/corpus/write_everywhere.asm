; Self-modifying code: a loop copied into work RAM writes a changing byte to
; every address in turn, the interrupt latches, the sprite registers and at
; last its own code included, then runs whatever it wrote. Interrupts are on
; in mode 0, so the vector byte it writes to 0-2 is executed on every request.
    org 0
    di
    ld sp,0x4f00
    ld a,0x3c
    ld (0x4040),a
    im 0
    ei
    ld hl,loop
    ld de,0x4c00
    ld bc,loop_end - loop
    ldir
    ld hl,0
    jp 0x4c00
loop:                       ; runs at 0x4c00; relative jumps only
    ld (hl),a
    inc hl
    inc a
    jr loop
loop_end:
    ds 0x4000 - $, 0
    ds 0x1000, 0xa5
    ds 0x1000, 0x3c
