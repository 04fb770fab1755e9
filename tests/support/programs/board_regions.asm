; Reaches every kind of address of the pacman driver's memory map: it copies
; its routine to work RAM (behind the handlers) and to plain RAM and calls it
; at both, after latching vector 10h through port 0. The routine keeps both
; input ports and the DIP switches, counts its calls, writes video RAM through
; its mirror, colour RAM, sprite registers, a sound register, the watchdog and
; the interrupt enable latch, and pushes and pops. The image holds the code
; only, from address 0.
WorkRamCopy:  equ 0x4d00
PlainRamCopy: equ 0x6000

    org 0
    ld sp,0x4fc0
    ld a,0x10
    out (0),a               ; vector latch
    ld hl,Routine
    ld de,WorkRamCopy
    ld bc,RoutineSize
    ldir
    ld hl,Routine
    ld de,PlainRamCopy
    ld bc,RoutineSize
    ldir
    call WorkRamCopy
    call PlainRamCopy
Stop:
    halt

    ds 0x40 - $, 0
Routine:
    ld a,(0x5000)           ; port 0
    ld (0x4c10),a
    ld a,(0x5040)           ; port 1
    ld (0x4c11),a
    ld a,(0x5080)           ; DIP switches
    ld (0x4c12),a
    ld hl,0x4c13
    inc (hl)                ; calls so far
    ld a,(hl)
    ld (0xc123),a           ; mirror of video RAM
    ld (0x4405),a           ; colour RAM
    ld a,(0x4123)
    add a,0x30
    ld (0x4000),a           ; video RAM
    ld a,(0xc123)           ; read through the mirror
    ld (0x4c14),a
    ld (0x4ff2),a           ; sprite attributes
    ld (0x5062),a           ; sprite coordinates
    ld (0x5045),a           ; sound register
    ld (0x50c0),a           ; watchdog
    ld (0x5000),a           ; interrupt enable
    push bc
    pop bc
    ret
RoutineEnd:
RoutineSize: equ RoutineEnd - Routine
