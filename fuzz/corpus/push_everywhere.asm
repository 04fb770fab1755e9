; The stack pointer starts at 0 and PUSH runs forever: every address from
; 0xFFFF downwards is written again and again, the handled block included.
    org 0
    di
    ld a,0x3c
    ld (0x4040),a
    ld sp,0
    ld hl,0x1234
again:
    push hl
    inc hl
    jr again
    ds 0x4000 - $, 0
    ds 0x2000, 0x96
