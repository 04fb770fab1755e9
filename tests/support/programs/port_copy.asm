; Copies input port 0 to PortCopy over and over; the image holds the code
; only, the desktop tests lay it out as a combined file.
PortCopy: equ 0x4c00

    org 0
copy:
    ld a,(0x5000)
    ld (PortCopy),a
    jr copy
