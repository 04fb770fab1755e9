; Every frame moves all eight sprite slots by a different step, so each takes
; every position, code, mirror setting and palette, steers slot 1 with the
; input ports, and rewrites a run of 64 video- and colour-RAM cells with
; changing codes and colour bytes.
    org 0
    di
    ld sp,0x4f00
    ld a,0x3c
    ld (0x4040),a
    im 1
    ld a,1
    ld (0x5000),a
    ei
idle:
    halt
    jr idle
    ds 0x38 - $, 0
    push af
    push bc
    push de
    push hl
    ld hl,0x4ff0            ; attributes and colours: read back from RAM
    ld b,16
attributes:
    ld a,(hl)
    add a,b
    ld (hl),a
    inc hl
    djnz attributes
    ld hl,0x4d00            ; positions: kept in work RAM, since 0x5060 reads port 1
    ld de,0x5060
    ld b,16
positions:
    ld a,(hl)
    add a,b
    add a,b
    inc a
    ld (hl),a
    ld (de),a
    inc hl
    inc de
    djnz positions
    ld a,(0x5000)           ; slot 1 follows the joystick bits
    ld hl,0x4d02
    add a,(hl)
    ld (0x5062),a
    ld a,(0x5040)
    ld (0x5063),a
    ld hl,(0x4d20)          ; the next run of cells, wrapping over video and colour RAM
    ld a,h
    and 0x07
    or 0x40
    ld h,a
    ld b,64
cells:
    ld a,l
    add a,b
    ld (hl),a
    inc hl
    djnz cells
    ld (0x4d20),hl
    pop hl
    pop de
    pop bc
    pop af
    ei
    ret
    ds 0x4000 - $, 0
    ds 0x1000, 0x9c
    ds 0x1000, 0x63
