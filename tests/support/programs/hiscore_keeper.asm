; A minimal game for the hardening tests, laid out as a Pacman ROM set: it
; boots as the board's games do (vector through port 0, mode 2, interrupts
; enabled at 0x5000), puts its own start-up hi-score 0x11 0x22 0x33 at 0x4E88
; and never touches it again, opens the first-draw gate, and in every frame's
; interrupt counts the frame and copies both input ports.
FrameCounter: equ 0x4e00        ; 16 bits, +1 per interrupt
Port0Copy:    equ 0x4e10        ; input port 0 as the last interrupt read it
Port1Copy:    equ 0x4e11        ; and input port 1

    org 0
    di
    ld sp,0x4ff0
    ld a,0x11
    ld (0x4e88),a
    ld a,0x22
    ld (0x4e89),a
    ld a,0x33
    ld (0x4e8a),a
    ld a,0x3c
    ld (0x4040),a
    ld a,0x10
    ld i,a                  ; vector table at 0x1000
    xor a
    out (0),a               ; the vector byte: entry 0
    im 2
    ld a,1
    ld (0x5000),a
    ei
idle:
    halt
    jr idle
    ds 0x100 - $, 0
frame:
    push af
    push hl
    ld hl,(FrameCounter)
    inc hl
    ld (FrameCounter),hl
    ld a,(0x5000)
    ld (Port0Copy),a
    ld a,(0x5040)
    ld (Port1Copy),a
    pop hl
    pop af
    ei
    reti
    ds 0x1000 - $, 0
    dw frame
    ds 0x4000 - $, 0
    ds 0x2000, 0x5a         ; tile and sprite images
