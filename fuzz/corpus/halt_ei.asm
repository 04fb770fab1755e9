; Interrupt mode 1: the main loop halts; the interrupt routine opens the
; first-draw gate and counts frames in a video-RAM and a colour-RAM cell.
    org 0
    di
    ld sp,0x4ff0
    im 1
    ld a,1
    ld (0x5000),a
    ei
idle:
    halt
    jr idle
    ds 0x38 - $, 0
    push af
    push hl
    ld a,0x3c
    ld (0x4040),a
    ld hl,0x4041
    inc (hl)
    ld hl,0x4441
    inc (hl)
    pop hl
    pop af
    ei
    ret
    ds 0x4000 - $, 0
    ds 0x2000, 0x6c
