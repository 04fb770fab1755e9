; LDIR over the whole address space: 64 KiB copied from 0x0000 to 0x4000,
; reading the ports and the DIP switches and writing every handled address,
; then a jump into the copy. RST 38 (0xFF bytes read from the ports) restarts it.
    org 0
    di
    ld sp,0x4f00
start:
    ld hl,0
    ld de,0x4000
    ld bc,0
    ldir
    ld a,0x3c
    ld (0x4040),a
    jp 0x4c00
    ds 0x38 - $, 0
    jp start
    ds 0x4000 - $, 0
    ds 0x2000, 0xe1
