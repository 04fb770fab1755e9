; Runs from 0x8000, ROM for Ms. Pacman and plain RAM for the other drivers,
; and writes the complement of every byte it reads there back over it.
    org 0
    di
    ld sp,0x4f00
    ld a,0x3c
    ld (0x4040),a
    jp 0x8000
    ds 0x4000 - $, 0
    ds 0x2000, 0x87
    ds 0x8000 - $, 0
    ld hl,0x8000
again:
    ld a,(hl)
    cpl
    ld (hl),a
    inc hl
    ld a,h
    cp 0xa0
    jr nz,again
    jp 0x8000
    ds 0xa000 - $, 0x76
