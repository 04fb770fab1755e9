; A busy, game-like workload for the frame benchmark. As in the board's games,
; the main loop runs for the whole frame: it moves eight actors through a
; table indexed with IX, re-arms their timers through IY, draws random numbers,
; looks each actor up in a maze table and keeps a score, all in work RAM,
; calling and returning, pushing and popping as it goes. Once a frame it builds
; a row of tiles and copies it into video and colour RAM with LDIR. The
; interrupt routine saves every register, turns interrupts off at the latch,
; feeds the watchdog, counts the frame and the timers down and writes all
; sprite registers from the actor table.
;
; It never reads the input ports or the DIP switches, so a run with every
; address plain leaves the same RAM as a run through the board's handlers.

VideoRam:       equ 0x4000
ColourRam:      equ 0x4400
ScreenReady:    equ 0x4040      ; tile 0x3C here: the screen is set up
FrameCount:     equ 0x4C00      ; counted by the interrupt routine
SeenFrame:      equ 0x4C01      ; the frame the main loop last drew a row for
NextRow:        equ 0x4C02      ; video-RAM offset of the next row (2 bytes)
Score:          equ 0x4C04      ; 2 bytes
Seed:           equ 0x4C06      ; 2 bytes, the random generator's state
Passes:         equ 0x4C08      ; 2 bytes, main-loop passes
Actors:         equ 0x4C20      ; ActorCount records of ActorSize bytes
Staging:        equ 0x4D00      ; the row being built
Timers:         equ 0x4E00      ; one per actor, counted down every frame
SpriteAttrs:    equ 0x4FF0      ; code << 2 and palette, 2 bytes a slot
StackTop:       equ 0x4FC0
InterruptEnable: equ 0x5000
Watchdog:       equ 0x50C0
SpriteCoords:   equ 0x5060      ; x and y, 2 bytes a slot

ActorCount:     equ 8
ActorSize:      equ 8           ; x, y, dx, dy, steps left, sprite code, palette, spare
RowBytes:       equ 32
Maze:           equ 0x0000      ; the program's own bytes serve as the maze table
VectorTable:    equ 0x3000
Vector:         equ 0x10

    org 0
    di
    ld sp,StackTop
    ld a,VectorTable / 256
    ld i,a
    im 2
    ld a,Vector
    out (0),a
    call InitActors
    ld a,0x3c
    ld (ScreenReady),a
    ld a,1
    ld (InterruptEnable),a
    ei
MainLoop:
    call MoveActors
    call ScoreMaze
    ld a,(FrameCount)
    ld hl,SeenFrame
    cp (hl)
    call nz,DrawRow
    ld hl,(Passes)
    inc hl
    ld (Passes),hl
    jr MainLoop

; Actor i starts at x = y = 0x11 + 0x1D * i, moving right and up.
InitActors:
    ld ix,Actors
    ld iy,Timers
    ld b,ActorCount
    ld a,0x11
InitActor:
    ld (ix+0),a
    ld (ix+1),a
    ld (ix+2),1
    ld (ix+3),0xff
    ld (ix+4),b
    ld (ix+5),b
    ld (ix+6),b
    ld (iy+0),b
    add a,0x1d
    ld de,ActorSize
    add ix,de
    inc iy
    djnz InitActor
    ret

MoveActors:
    ld ix,Actors
    ld iy,Timers
    ld b,ActorCount
MoveActor:
    push bc
    ld a,(ix+0)
    add a,(ix+2)
    ld (ix+0),a
    cp 0xe0
    call nc,TurnX
    ld a,(ix+1)
    add a,(ix+3)
    ld (ix+1),a
    cp 0xf0
    call nc,TurnY
    dec (ix+4)
    call z,Retarget
    ld de,ActorSize
    add ix,de
    inc iy
    pop bc
    djnz MoveActor
    ret

TurnX:
    ld a,(ix+2)
    neg
    ld (ix+2),a
    ret

TurnY:
    ld a,(ix+3)
    neg
    ld (ix+3),a
    ret

; A new run of 1-63 steps at a speed of 1-4, and a new timer.
Retarget:
    call Random
    ld a,l
    and 0x3f
    or 1
    ld (ix+4),a
    ld (iy+0),a
    ld a,h
    and 3
    inc a
    ld (ix+2),a
    ret

; Seed = 5 * Seed + 0x3619; HL = the new seed.
Random:
    push de
    ld hl,(Seed)
    ld d,h
    ld e,l
    add hl,hl
    add hl,hl
    add hl,de
    ld de,0x3619
    add hl,de
    ld (Seed),hl
    pop de
    ret

; Adds the maze byte under each actor (32 cells a row of 8 pixels) to the score.
ScoreMaze:
    ld ix,Actors
    ld b,ActorCount
ScoreActor:
    ld a,(ix+1)
    and 0xf8
    ld l,a
    ld h,0
    add hl,hl
    add hl,hl
    ld a,(ix+0)
    rrca
    rrca
    rrca
    and 0x1f
    or l
    ld l,a
    ld de,Maze
    add hl,de
    ld a,(hl)
    ld hl,(Score)
    add a,l
    ld l,a
    jr nc,ScoreCarried
    inc h
ScoreCarried:
    ld (Score),hl
    ld de,ActorSize
    add ix,de
    djnz ScoreActor
    ret

; Entered with A = FrameCount and HL = SeenFrame: builds a row of codes from
; the frame count and copies it to the next row of video RAM and of colour RAM.
DrawRow:
    ld (hl),a
    ld hl,Staging
    ld b,RowBytes
    ld c,a
FillStaging:
    ld (hl),c
    inc c
    inc hl
    djnz FillStaging
    ld hl,(NextRow)
    ld de,VideoRam
    add hl,de
    ex de,hl
    ld hl,Staging
    ld bc,RowBytes
    ldir
    ld hl,ColourRam - VideoRam - RowBytes
    add hl,de
    ex de,hl
    ld hl,Staging
    ld bc,RowBytes
    ldir
    ld hl,(NextRow)
    ld de,RowBytes
    add hl,de
    ld a,h
    and 3
    ld h,a
    ld (NextRow),hl
    ret

Interrupt:
    push af
    push bc
    push de
    push hl
    push ix
    push iy
    xor a
    ld (InterruptEnable),a
    ld (Watchdog),a
    ld hl,FrameCount
    inc (hl)
    ld iy,Timers
    ld b,ActorCount
CountDown:
    ld a,(iy+0)
    sub 1
    adc a,0                 ; a timer at 0 stays there
    ld (iy+0),a
    inc iy
    djnz CountDown
    ld ix,Actors
    ld hl,SpriteAttrs
    ld de,SpriteCoords
    ld b,ActorCount
SpriteSlot:
    ld a,(ix+5)
    add a,a
    add a,a
    ld (hl),a
    inc hl
    ld a,(ix+6)
    ld (hl),a
    inc hl
    ld a,(ix+0)
    ld (de),a
    inc de
    ld a,(ix+1)
    ld (de),a
    inc de
    push de
    ld de,ActorSize
    add ix,de
    pop de
    djnz SpriteSlot
    ld a,1
    ld (InterruptEnable),a
    pop iy
    pop ix
    pop hl
    pop de
    pop bc
    pop af
    ei
    reti

    ds VectorTable + Vector - $, 0
    dw Interrupt
    ds 0x4000 - $, 0
    ds 0x1000, 0x9c         ; tiles
    ds 0x1000, 0x63         ; sprites
