; Writes the hi-score bytes 0x56 0x34 0x12 to 0x4E88-0x4E8A, then loops; the
; image holds the code only, the desktop tests lay it out as a combined file.
    org 0
    ld hl,0x4e88
    ld (hl),0x56
    inc hl
    ld (hl),0x34
    inc hl
    ld (hl),0x12
idle:
    jr idle
