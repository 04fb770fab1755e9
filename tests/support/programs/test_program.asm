; The test program of the emu tests, laid out as the pacman driver's combined
; file: it boots as the board's games do (vector through port 0, mode 2,
; interrupts enabled at 0x5000), blanks the hi-score cells, puts the game's
; own hi-score 123456 at 0x4E88 and one tile on screen, and does its frame's
; work in the interrupt routine: it counts the interrupt, keeps input port 1,
; and opens the first-draw gate in the GateInterrupt-th interrupt. A routine
; reached only through vector 0 leaves a mark.
InterruptCounter: equ 0x4c00    ; 16 bits, +1 per interrupt
WrongVectorMark:  equ 0x4c10    ; 0xEE once the routine of vector 0 ran
PortCopy:         equ 0x4c20    ; input port 1 as the last interrupt read it
GateInterrupt:    equ 5         ; the interrupt that writes 0x3C to 0x4040
HiScoreCells:     equ 0x43ed    ; the eight screen cells of the hi-score
GameHiScore:      equ 0x4e88    ; the game's hi-score, BCD, low byte first
TileOffset:       equ 0x41      ; the video-RAM offset of the one tile drawn
VectorTable:      equ 0x3000

    org 0
    di
    ld sp,0x4fc0
    ld a,VectorTable / 0x100
    ld i,a
    im 2
    ld a,frame_vector - VectorTable
    out (0),a
    ld hl,HiScoreCells
    ld b,8
blank:
    ld (hl),0x40
    inc hl
    djnz blank
    ld hl,GameHiScore
    ld (hl),0x56
    inc hl
    ld (hl),0x34
    inc hl
    ld (hl),0x12
    ld a,1
    ld (0x4000 + TileOffset),a  ; tile 1
    ld (0x4400 + TileOffset),a  ; in palette 1
    ld (0x5000),a               ; interrupts on
    ei
idle:
    jr idle

    ds 0x100 - $, 0
frame:
    push af
    push hl
    ld hl,(InterruptCounter)
    inc hl
    ld (InterruptCounter),hl
    ld a,(0x5040)
    ld (PortCopy),a
    ld a,l
    cp GateInterrupt
    jr nz,frame_done
    ld a,0x3c
    ld (0x4040),a               ; the screen is set up
frame_done:
    pop hl
    pop af
    ei
    reti

    ds 0x200 - $, 0
wrong_vector:
    push af
    ld a,0xee
    ld (WrongVectorMark),a
    pop af
    ei
    reti

    ds VectorTable - $, 0
    dw wrong_vector             ; vector 0x00
    ds VectorTable + 0x10 - $, 0
frame_vector:
    dw frame                    ; vector 0x10
    ds 0x4010 - $, 0
    ds 16, 0xff                 ; tile 1: colour 3 everywhere
    ds 0x6000 - $, 0
