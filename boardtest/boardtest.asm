; Velbor board test: a small program for the maze-game board.
;
; It boots as the board's games do and then does all its work in the frame
; interrupt: it shows the live bits of both input ports and the DIP switches,
; counts frames, moves a player sprite with the joystick, bounces four more
; sprites, and runs a dot round (coin, then start 1) with a BCD score and a
; hi-score kept where the games keep theirs. A round starts with the lives
; the DIP switches give; a bouncing sprite that catches the player takes one
; and sends the player back to the start, and the round ends, as the game
; does, when the last life is lost or the last dot eaten. The game state,
; the lives and the score sit at the games' own addresses, so that tools
; reading a game's progress there work on this program too. It plays sound
; as the games do, rewriting the sound generator's registers every frame: a
; chirp for a coin, a jingle on two voices for a start, a blip for every dot
; eaten, a falling tone for a life lost; a screen line shows each voice's
; waveform, frequency and volume.
;
; Screen: 28 columns by 36 rows of 8 x 8 tiles. Rows 0-1 and 34-35 are stored
; row by row from the right; rows 2-33 column by column from the right, top
; to bottom (see CellAddress).

; ---- Board ----------------------------------------------------------------
VideoRam:       equ 0x4000      ; tile codes, one byte a cell
ColourRam:      equ 0x4400      ; palette of each cell, 0x400 above its tile
SpriteAttrs:    equ 0x4FF0      ; 2 bytes a slot: code << 2 | mirror bits, palette
Port0:          equ 0x5000      ; read: joystick and coin; write: interrupt enable
SoundEnable:    equ 0x5001      ; write: bit 0 lets the sound generator be heard
SoundRegisters: equ 0x5040      ; write only, low nibbles: reads see input port 1
Port1:          equ 0x5040      ; read: joystick and start buttons
SpriteCoords:   equ 0x5060      ; 2 bytes a slot: h (left x = 239 - h), v (top y = 272 - v)
DipSwitches:    equ 0x5080
StackTop:       equ 0x4FF0      ; the stack grows down through work RAM

; Port bits, clear while the key is held.
BitUp:          equ 0
BitLeft:        equ 1
BitRight:       equ 2
BitDown:        equ 3
BitCoin:        equ 5           ; port 0
BitStart1:      equ 5           ; port 1

; ---- Graphics -------------------------------------------------------------
Blank:          equ 0x40
BorderTile:     equ 0x3C
DotTile:        equ 0x2E
ReadyCell:      equ 0x4040      ; border corner at column 27, row 2: tile 0x3C there
                                ; tells the emulator the screen is set up

ArrowRight:     equ 0           ; sprite codes: the player facing right, facing down,
ArrowDown:      equ 1           ; and rings numbered 2 to 5 for slots 2 to 5
MirrorTopBottom: equ 1
MirrorLeftRight: equ 2

TextPalette:    equ 22          ; colour 3 of each is the ink of the font
LabelPalette:   equ 1
TitlePalette:   equ 9
FontPalette:    equ 5
BitsPalette:    equ 3
StatusPalette:  equ 7
DotPalette:     equ 14

; ---- Screen places: column * 256 + row, loaded into BC for CellAddress ----
In0Bits:        equ 8 * 256 + 8
In1Bits:        equ 8 * 256 + 9
DipBits:        equ 8 * 256 + 10
SoundLine:      equ 1 * 256 + 11   ; per voice: waveform, frequency (5 hex digits), volume
StatusLine:     equ 8 * 256 + 12
ScoreDigits:    equ 1 * 256 + 1
HiScoreDigits:  equ 11 * 256 + 1   ; the games' place: the last digit at 0x43ED
FrameDigits:    equ 21 * 256 + 1
CreditDigit:    equ 9 * 256 + 35
LivesLabel:     equ 19 * 256 + 35
LivesDigit:     equ 25 * 256 + 35

DotFirstColumn: equ 5           ; dots on odd columns 5-23 of even rows 18-30,
DotLastColumn:  equ 23          ; all within reach of the player's centre
DotFirstRow:    equ 18
DotLastRow:     equ 30
DotColumns:     equ (DotLastColumn - DotFirstColumn) / 2 + 1
DotRows:        equ (DotLastRow - DotFirstRow) / 2 + 1

; Sprite left and top edges inside the border.
PlayerMinX:     equ 8
PlayerMaxX:     equ 200
PlayerMinY:     equ 24
PlayerMaxY:     equ 248
MoverMinX:      equ 8
MoverMaxX:      equ 200
MoverMinY:      equ 104         ; the band between the status line and the dots
MoverMaxY:      equ 120
CatchDistance:  equ 12          ; a mover this close on both axes catches the player

; ---- Work RAM ---------------------------------------------------------------
Frames:         equ 0x4C00      ; 16-bit count of frame interrupts
In0:            equ 0x4C02      ; port 0 as read this frame
Pressed0:       equ 0x4C03      ; its bits that went from released to held
In1:            equ 0x4C04
Pressed1:       equ 0x4C05
Dip:            equ 0x4C06
Credits:        equ 0x4C07
DotsLeft:       equ 0x4C09
Objects:        equ 0x4C10      ; sprite slots 1 to 5, ObjectSize bytes each
Voices:         equ 0x4C40      ; the three voices, VoiceSize bytes each
GameState:      equ 0x4E00      ; the games' main state byte, with their values:
StateBoot:      equ 0           ;   setting up (RAM as cleared)
StateAttract:   equ 1           ;   no credit, no round
StateCoined:    equ 2           ;   credits, no round
StatePlaying:   equ 3           ;   a round runs
Lives:          equ 0x4E14      ; the games' lives left
Score:          equ 0x4E80      ; 3 BCD bytes, least significant first
HiScore:        equ 0x4E88      ; the games' hi-score bytes, same layout

ObjX:           equ 0           ; object fields: left and top edge on screen,
ObjY:           equ 1           ; the step per frame of each,
ObjDx:          equ 2
ObjDy:          equ 3
ObjAttr:        equ 4           ; the sprite attribute and palette bytes
ObjPalette:     equ 5
ObjectSize:     equ 6
ObjectCount:    equ 5
Player:         equ Objects     ; slot 1
Movers:         equ Objects + ObjectSize
MoverCount:     equ ObjectCount - 1

VoiceTune:      equ 0           ; voice fields: 2 bytes, the tune's next note;
VoiceTimer:     equ 2           ; frames left of the current note, 0 when idle;
VoiceFreq:      equ 3           ; 2 bytes, frequency bits 4-19 (bits 0-3 are 0);
VoiceWave:      equ 5           ; waveform 0-7 and volume 0-15
VoiceVolume:    equ 6
VoiceSize:      equ 8
VoiceCount:     equ 3
Voice1:         equ Voices
Voice2:         equ Voices + VoiceSize
Voice3:         equ Voices + 2 * VoiceSize

; The waveforms of the sound PROM (waveforms.txt).
WaveSine:       equ 0
WaveTriangle:   equ 1
WaveSquare:     equ 2
WavePulse:      equ 3
WaveSaw:        equ 4
WaveOrgan:      equ 5
WaveHalfSine:   equ 6
WaveSteps:      equ 7

; ==== Reset and boot ========================================================
                org 0
Reset:
                di
                jp Boot

; Interrupt mode 2 vector table: page 0 in I, the vector byte through port 0.
InterruptTable:
                dw Interrupt

; Boot: clears the board, draws the screen, then starts the frame interrupt.
; RAM is cleared inline, as no call may run while the stack is wiped.
Boot:
                xor a
                ld (Port0), a           ; no interrupts from the board yet
                ld sp, StackTop
                ld hl, VideoRam         ; video, colour and work RAM, sprite attributes
                ld de, VideoRam + 1
                ld bc, 0x0FFF
                ld (hl), a
                ldir
                ld hl, SoundRegisters   ; sound registers and sprite coordinates,
                ld b, 48                ; stored one by one: a copy would read
                                        ; input port 1 at these addresses
ClearSpriteCoords:
                ld (hl), a
                inc hl
                djnz ClearSpriteCoords
                call InitState
                call DrawScreen
                ld a, StateAttract
                ld (GameState), a
                ld a, 1
                ld (SoundEnable), a
                ld a, InterruptTable >> 8
                ld i, a
                ld a, InterruptTable & 0xFF
                out (0), a
                im 2
                ld a, 1
                ld (Port0), a
                ei
Idle:
                halt
                jr Idle

; InitState: ports read as released, sprites at their starting places.
InitState:
                ld a, 0xFF
                ld (In0), a
                ld (In1), a
                ld hl, InitialObjects
                ld de, Objects
                ld bc, ObjectSize * ObjectCount
                ldir
                ret

; DrawScreen: blank cells in the text palette, the border, the fixed texts
; and the dots; the ready mark is the last write.
DrawScreen:
                ld hl, VideoRam
                ld bc, 0x400
                ld a, Blank
                call Fill
                ld hl, ColourRam
                ld bc, 0x400
                ld a, TextPalette
                call Fill
                call DrawBorder
                call DrawTexts
                call DrawDots
                ld a, BorderTile
                ld (ReadyCell), a
                ret

; Fill: BC bytes (at least 2) from HL on take the value A.
Fill:
                ld (hl), a
                ld d, h
                ld e, l
                inc de
                dec bc
                ldir
                ret

; DrawBorder: the playfield's frame of border tiles, its palette changing
; from cell to cell. The ready corner only gets its colour here.
DrawBorder:
                ld ix, BorderRuns
                ld c, 0                 ; cells drawn so far: picks the palette
DrawBorderRun:
                ld l, (ix + 0)
                ld h, (ix + 1)
                ld a, h
                or l
                jr z, DrawBorderCorner
                ld e, (ix + 2)
                ld d, (ix + 3)
                ld b, (ix + 4)
DrawBorderCell:
                ld (hl), BorderTile
                call BorderColour
                add hl, de
                djnz DrawBorderCell
                ld de, 6
                add ix, de
                jr DrawBorderRun
DrawBorderCorner:
                ld hl, ReadyCell
                ; falls through: the corner's colour

; BorderColour: colours the cell at HL with border palette C (taken modulo
; 8) and counts C on.
BorderColour:
                push hl
                push de
                ld a, c
                and 7
                ld e, a
                ld d, 0
                ld hl, BorderPalettes
                add hl, de
                ld a, (hl)
                pop de
                pop hl
                set 2, h                ; colour RAM: 0x400 above the tile
                ld (hl), a
                res 2, h
                inc c
                ret

; Border runs: first cell, step to the next cell, number of cells.
BorderRuns:
                dw 0x4060, 32, 26       ; top edge, row 2, columns 26 to 1
                dw 0x4041, 1, 31        ; right edge, column 27, rows 3 to 33
                dw 0x407F, 32, 27       ; bottom edge, row 33, columns 26 to 0
                dw 0x43A0, 1, 31        ; left edge, column 0, rows 2 to 32
                dw 0

BorderPalettes:
                db 1, 3, 5, 7, 9, 17, 21, 23

; DrawTexts: the fixed texts of the Texts table.
DrawTexts:
                ld ix, Texts
DrawTextsNext:
                ld b, (ix + 0)
                ld a, b
                cp 0xFF
                ret z
                ld c, (ix + 1)
                call CellAddress
                ld c, (ix + 2)
                inc ix
                inc ix
                inc ix
                call PutText
                jr DrawTextsNext

; Fixed texts: column, row, palette, then the characters, ending with 0.
Texts:
                db 1, 0, LabelPalette
                db "SCORE", 0
                db 9, 0, LabelPalette
                db "HI SCORE", 0
                db 20, 0, LabelPalette
                db "FRAME", 0
                db 5, 4, TitlePalette
                db "VELBOR BOARD TEST", 0
                db 1, 5, FontPalette
                db "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0
                db 9, 6, FontPalette
                db "0123456789", 0
                db 8, 7, BitsPalette
                db "76543210", 0
                db 3, 8, LabelPalette
                db "IN0", 0
                db 3, 9, LabelPalette
                db "IN1", 0
                db 3, 10, LabelPalette
                db "DIP", 0
                db 2, 34, BitsPalette
                db "3 COIN   1 START", 0
                db 2, 35, LabelPalette
                db "CREDIT", 0
                db 19, 35, LabelPalette
                db "LIVES", 0
                db 0xFF

; PutText: the zero-terminated text at IX into the cells from HL on, one
; step DE per character, in palette C; a space shows the blank tile. IX
; ends past the terminator.
PutText:
                ld a, (ix + 0)
                inc ix
                or a
                ret z
                cp ' '
                jr nz, PutTextTile
                ld a, Blank
PutTextTile:
                ld (hl), a
                set 2, h
                ld (hl), c
                res 2, h
                add hl, de
                jr PutText

; DrawDots: fills the dot field one column at a time (a playfield column is
; stored top to bottom) and sets the count of dots left.
DrawDots:
                ld b, DotFirstColumn
DrawDotsColumn:
                ld c, DotFirstRow
                call CellAddress
                ld c, DotRows
DrawDotsCell:
                ld (hl), DotTile
                set 2, h
                ld (hl), DotPalette
                res 2, h
                inc hl                  ; two rows down
                inc hl
                dec c
                jr nz, DrawDotsCell
                inc b
                inc b
                ld a, b
                cp DotLastColumn + 2
                jr nz, DrawDotsColumn
                ld a, DotRows * DotColumns
                ld (DotsLeft), a
                ret

; CellAddress: the video RAM address HL of column B, row C, and in DE the
; step to the cell on its right: -32 in the playfield, -1 in the top and
; bottom rows. Keeps B and C.
CellAddress:
                ld a, c
                sub 2
                cp 32
                jr nc, CellAddressEdge
                ld a, 29                ; playfield: 0x4000 + (29 - column) * 32 + row - 2
                sub b
                ld l, a
                ld a, c
                sub 2
                ld de, -32
                jr CellAddressJoin
CellAddressEdge:
                ld a, c                 ; edge rows: 0x4000 + R * 32 + 29 - column,
                add a, 30               ; R = 30, 31 for rows 0, 1 and 0, 1 for rows 34, 35
                and 31
                ld l, a
                ld a, 29
                sub b
                ld de, -1
CellAddressJoin:
                ld h, 2                 ; HL = (0x200 + L) * 32 = 0x4000 + L * 32
                add hl, hl
                add hl, hl
                add hl, hl
                add hl, hl
                add hl, hl
                or l
                ld l, a
                ret

; ==== The frame =============================================================

; Interrupt: the work of one frame.
Interrupt:
                push af
                push bc
                push de
                push hl
                push ix
                ld hl, (Frames)
                inc hl
                ld (Frames), hl
                call ReadPorts
                call HandleButtons
                call MovePlayer
                call EatDot
                call MoveMovers
                call CatchPlayer
                call PlaceSprites
                call UpdateSound
                call DrawLive
                pop ix
                pop hl
                pop de
                pop bc
                pop af
                ei
                reti

; ReadPorts: latches both ports and the DIP switches, noting the port bits
; that went from released to held since the last frame.
ReadPorts:
                ld hl, In0
                ld a, (Port0)
                call LatchPort
                ld a, (Port1)
                call LatchPort
                ld a, (DipSwitches)
                ld (hl), a
                ret

; LatchPort: port value A into (HL), its newly held bits into (HL + 1);
; HL ends past both.
LatchPort:
                ld b, a
                cpl
                and (hl)                ; released before and held now
                ld (hl), b
                inc hl
                ld (hl), a
                inc hl
                ret

; HandleButtons: a coin chirps and adds a credit, up to 9; start 1 spends
; one on a new round when none is running.
HandleButtons:
                ld a, (Pressed0)
                bit BitCoin, a
                jr z, HandleStart
                ld ix, Voice1
                ld hl, CoinChirp
                call StartTune
                ld a, (Credits)
                cp 9
                jr nc, HandleCoinState
                inc a
                ld (Credits), a
HandleCoinState:
                ld a, (GameState)
                cp StateAttract
                jr nz, HandleStart
                ld a, StateCoined
                ld (GameState), a
HandleStart:
                ld a, (Pressed1)
                bit BitStart1, a
                ret z
                ld a, (GameState)
                cp StatePlaying
                ret z
                ld a, (Credits)
                or a
                ret z
                dec a
                ld (Credits), a
                ; falls through into StartRound

; StartRound: the jingle, the lives the DIP switches give, score 0, the
; player back at the start, a full dot field.
StartRound:
                ld ix, Voice1
                ld hl, JingleTune
                call StartTune
                ld ix, Voice2
                ld hl, JingleBass
                call StartTune
                ld a, StatePlaying
                ld (GameState), a
                ld a, (Dip)             ; bits 2-3: the lives a round starts with
                rrca
                rrca
                and 3
                ld e, a
                ld d, 0
                ld hl, LivesBySwitch
                add hl, de
                ld a, (hl)
                ld (Lives), a
                xor a
                ld hl, Score
                ld (hl), a
                inc hl
                ld (hl), a
                inc hl
                ld (hl), a
                call PlayerToStart
                jp DrawDots

; The lives of DIP switch bits 2-3: 0 one, 1 two, 2 three, 3 five.
LivesBySwitch:
                db 1, 2, 3, 5

; PlayerToStart: the player's slot as it starts.
PlayerToStart:
                ld hl, InitialObjects
                ld de, Player
                ld bc, ObjectSize
                ldir
                ret

; EndRound: back to waiting for a start, or for a coin when no credit is left.
EndRound:
                ld a, (Credits)
                or a
                ld a, StateAttract
                jr z, EndRoundState
                ld a, StateCoined
EndRoundState:
                ld (GameState), a
                ret

; MovePlayer: each held direction moves the player one pixel, up to the
; border, and sets the sprite that shows the direction.
MovePlayer:
                ld ix, Directions
MovePlayerNext:
                ld a, (ix + 0)
                or a
                ret z
                ld b, a
                ld a, (In0)
                and b
                jr nz, MovePlayerSkip   ; released
                ld hl, Player
                ld e, (ix + 1)
                ld d, 0
                add hl, de
                ld a, (hl)
                cp (ix + 3)
                jr z, MovePlayerFace    ; at the border already
                add a, (ix + 2)
                ld (hl), a
MovePlayerFace:
                ld a, (ix + 4)
                ld (Player + ObjAttr), a
MovePlayerSkip:
                ld de, 5
                add ix, de
                jr MovePlayerNext

; Joystick directions: port bit, coordinate, step, limit, sprite attribute.
; Horizontal comes last, so it sets the facing when held diagonally.
Directions:
                db 1 << BitUp, ObjY, -1, PlayerMinY, ArrowDown << 2 | MirrorTopBottom
                db 1 << BitDown, ObjY, 1, PlayerMaxY, ArrowDown << 2
                db 1 << BitLeft, ObjX, -1, PlayerMinX, ArrowRight << 2 | MirrorLeftRight
                db 1 << BitRight, ObjX, 1, PlayerMaxX, ArrowRight << 2
                db 0

; EatDot: during a round the dot in the cell under the player's centre is
; eaten for ten points and a blip; the last dot ends the round.
EatDot:
                ld a, (GameState)
                cp StatePlaying
                ret nz
                ld a, (Player + ObjX)
                add a, 7
                srl a
                srl a
                srl a
                ld b, a
                ld a, (Player + ObjY)
                add a, 7
                srl a
                srl a
                srl a
                ld c, a
                call CellAddress
                ld a, (hl)
                cp DotTile
                ret nz
                ld (hl), Blank
                ld ix, Voice3
                ld hl, DotBlip
                call StartTune
                call AddTen
                call KeepBest
                ld hl, DotsLeft
                dec (hl)
                ret nz
                jp EndRound

; AddTen: ten points onto the BCD score.
AddTen:
                ld hl, Score
                ld a, (hl)
                add a, 0x10
                daa
                ld (hl), a
                inc hl
                ld a, (hl)
                adc a, 0
                daa
                ld (hl), a
                inc hl
                ld a, (hl)
                adc a, 0
                daa
                ld (hl), a
                ret

; KeepBest: copies the score to the hi-score when it is higher.
KeepBest:
                ld hl, Score + 2
                ld de, HiScore + 2
                ld b, 3
KeepBestByte:
                ld a, (de)
                cp (hl)
                jr c, KeepBestCopy      ; the hi-score byte is lower
                ret nz                  ; higher
                dec hl
                dec de
                djnz KeepBestByte
                ret
KeepBestCopy:
                ld hl, Score
                ld de, HiScore
                ld bc, 3
                ldir
                ret

; MoveMovers: slots 2 to 5 bounce inside their band, each at its own speed.
MoveMovers:
                ld ix, Movers
                ld b, MoverCount
MoveMoversNext:
                ld de, MoverMinX * 256 + MoverMaxX
                call Bounce
                inc ix                  ; the same for y and its step
                ld de, MoverMinY * 256 + MoverMaxY
                call Bounce
                ld de, ObjectSize - 1
                add ix, de
                djnz MoveMoversNext
                ret

; Bounce: moves the coordinate at IX + 0 by the step at IX + 2; at the low
; limit D or the high limit E it stops there and the step turns round.
Bounce:
                ld a, (ix + 0)
                add a, (ix + 2)
                cp d
                jr c, BounceLow
                jr z, BounceLow
                cp e
                jr nc, BounceHigh
                ld (ix + 0), a
                ret
BounceLow:
                ld a, d
                jr BounceTurn
BounceHigh:
                ld a, e
BounceTurn:
                ld (ix + 0), a
                ld a, (ix + 2)
                neg
                ld (ix + 2), a
                ret

; CatchPlayer: during a round a mover whose left and top edges both lie
; within CatchDistance of the player's takes a life, with a falling tone,
; and puts the player back at the start, out of the movers' band; the last
; life lost ends the round.
CatchPlayer:
                ld a, (GameState)
                cp StatePlaying
                ret nz
                ld ix, Movers
                ld b, MoverCount
CatchPlayerNext:
                ld a, (Player + ObjX)
                sub (ix + ObjX)
                jr nc, CatchPlayerX
                neg
CatchPlayerX:
                cp CatchDistance
                jr nc, CatchPlayerMiss
                ld a, (Player + ObjY)
                sub (ix + ObjY)
                jr nc, CatchPlayerY
                neg
CatchPlayerY:
                cp CatchDistance
                jr c, CatchPlayerHit
CatchPlayerMiss:
                ld de, ObjectSize
                add ix, de
                djnz CatchPlayerNext
                ret
CatchPlayerHit:
                ld ix, Voice2
                ld hl, LifeLost
                call StartTune
                call PlayerToStart
                ld hl, Lives
                dec (hl)
                ret nz
                jp EndRound

; PlaceSprites: the objects of slots 1 to 5 into the sprite registers.
PlaceSprites:
                ld ix, Objects
                ld hl, SpriteAttrs + 2
                ld de, SpriteCoords + 2
                ld b, ObjectCount
PlaceSpritesNext:
                ld a, (ix + ObjAttr)
                ld (hl), a
                inc hl
                ld a, (ix + ObjPalette)
                ld (hl), a
                inc hl
                ld a, 239
                sub (ix + ObjX)
                ld (de), a
                inc de
                ld a, 272 - 256         ; v = 272 - y, taken modulo 256
                sub (ix + ObjY)
                ld (de), a
                inc de
                push de
                ld de, ObjectSize
                add ix, de
                pop de
                djnz PlaceSpritesNext
                ret

; Starting objects of slots 1 to 5: x, y, dx, dy, attribute, palette.
InitialObjects:
                db 108, 196, 0, 0, ArrowRight << 2, 9
                db 8, 104, 1, 1, 2 << 2, 1
                db 80, 120, 2, -1, 3 << 2, 5
                db 150, 110, -1, 1, 4 << 2, 7
                db 200, 116, -3, 0, 5 << 2, 3

; DrawLive: the fields that change: port and DIP bits, the frame count,
; both scores, the credits, the sound line and the status line.
DrawLive:
                ld bc, In0Bits
                ld a, (In0)
                call DrawBits
                ld bc, In1Bits
                ld a, (In1)
                call DrawBits
                ld bc, DipBits
                ld a, (Dip)
                call DrawBits
                ld bc, FrameDigits
                call CellAddress
                ld a, (Frames + 1)
                call PutHex
                ld a, (Frames)
                call PutHex
                ld bc, ScoreDigits
                ld ix, Score
                call DrawScore
                ld bc, HiScoreDigits
                ld ix, HiScore
                call DrawScore
                ld bc, CreditDigit
                call CellAddress
                ld a, (Credits)
                ld (hl), a
                ld bc, LivesDigit
                call CellAddress
                ld a, (Lives)
                ld (hl), a
                call DrawSound
                jp DrawStatus

; DrawBits: the eight bits of A as digits 1 and 0, bit 7 first, from the
; cell at column B, row C rightwards.
DrawBits:
                push af
                call CellAddress
                pop af
                ld b, 8
DrawBitsNext:
                rlca
                ld c, a
                and 1
                ld (hl), a
                ld a, c
                add hl, de
                djnz DrawBitsNext
                ret

; PutHex: A as two hex digits into the cells from HL on, one step DE each.
PutHex:
                push af
                rrca
                rrca
                rrca
                rrca
                call PutHexDigit
                pop af
PutHexDigit:
                and 0x0F
                cp 10
                jr c, PutHexTile
                add a, 'A' - 10
PutHexTile:
                ld (hl), a
                add hl, de
                ret

; DrawScore: the six digits of the BCD bytes at IX (least significant
; first) from the cell at column B, row C rightwards. Leading zeros are
; blank but the last two digits always show, as in the games.
DrawScore:
                call CellAddress
                inc ix
                inc ix
                ld b, 3
                ld c, 1                 ; non-zero while only zeros came
DrawScoreByte:
                ld a, b
                dec a
                jr nz, DrawScoreDigits
                ld c, a                 ; the last byte shows both digits
DrawScoreDigits:
                ld a, (ix + 0)
                rrca
                rrca
                rrca
                rrca
                and 0x0F
                call PutDigit
                ld a, (ix + 0)
                and 0x0F
                call PutDigit
                dec ix
                djnz DrawScoreByte
                ret

; PutDigit: digit A into the cell at HL, then on by DE. While C is non-zero
; a zero is a leading zero and shows blank; any other digit clears C.
PutDigit:
                or a
                jr nz, PutDigitShow
                inc c
                dec c
                jr z, PutDigitTile
                ld a, Blank
                jr PutDigitTile
PutDigitShow:
                ld c, 0
PutDigitTile:
                ld (hl), a
                add hl, de
                ret

; DrawStatus: the line that tells what the board waits for.
DrawStatus:
                ld ix, MessageInsertCoin
                ld a, (GameState)
                cp StatePlaying
                jr z, DrawStatusRound
                ld a, (Credits)
                or a
                jr z, DrawStatusPut
                ld ix, MessagePushStart
                jr DrawStatusPut
DrawStatusRound:
                ld ix, MessageEatDots
DrawStatusPut:
                ld bc, StatusLine
                call CellAddress
                ld c, StatusPalette
                jp PutText

MessageInsertCoin:
                db "INSERT COIN ", 0
MessagePushStart:
                db "PUSH START  ", 0
MessageEatDots:
                db "EAT THE DOTS", 0

; ==== Sound =================================================================

; StartTune: voice IX plays the tune at HL, its first note from this frame on.
StartTune:
                ld (ix + VoiceTune), l
                ld (ix + VoiceTune + 1), h
                ld (ix + VoiceTimer), 1
                ret

; UpdateSound: every voice a frame on, then all of them into the registers.
UpdateSound:
                ld ix, Voices
                ld b, VoiceCount
UpdateSoundVoice:
                call UpdateVoice
                ld de, VoiceSize
                add ix, de
                djnz UpdateSoundVoice
                ; falls through into WriteSound

; WriteSound: the voices into the generator's registers, a nibble a register.
WriteSound:
                ld ix, Voices
                ld hl, VoiceRegisters
                ld b, VoiceCount
WriteSoundVoice:
                call NextAddress
                ld a, (ix + VoiceFreq)
                call PutNibbles
                ld a, (ix + VoiceFreq + 1)
                call PutNibbles
                call NextAddress
                ld a, (ix + VoiceWave)
                ld (de), a
                call NextAddress
                ld a, (ix + VoiceVolume)
                ld (de), a
                ld de, VoiceSize
                add ix, de
                djnz WriteSoundVoice
                ret

; The registers of each voice: frequency bits 4-19, waveform, volume. Voice
; 1's frequency bits 0-3 (0x5050) stay 0.
VoiceRegisters:
                dw 0x5051, 0x5045, 0x5055
                dw 0x5056, 0x504A, 0x505A
                dw 0x505B, 0x504F, 0x505F

; NextAddress: DE takes the word at HL; HL moves past it.
NextAddress:
                ld e, (hl)
                inc hl
                ld d, (hl)
                inc hl
                ret

; PutNibbles: the low nibble of A into (DE), the high one into (DE + 1); DE
; ends past both.
PutNibbles:
                ld c, a
                and 0x0F
                ld (de), a
                inc de
                ld a, c
                rrca
                rrca
                rrca
                rrca
                and 0x0F
                ld (de), a
                inc de
                ret

; UpdateVoice: counts voice IX's note down; when it is over, takes the next
; note of the tune, or falls silent at the tune's end.
UpdateVoice:
                ld a, (ix + VoiceTimer)
                or a
                ret z                   ; idle
                dec (ix + VoiceTimer)
                ret nz                  ; the note goes on
                ld l, (ix + VoiceTune)
                ld h, (ix + VoiceTune + 1)
                ld a, (hl)
                ld (ix + VoiceTimer), a
                or a
                jr z, UpdateVoiceSilent
                inc hl
                ld a, (hl)
                ld (ix + VoiceWave), a
                inc hl
                ld a, (hl)
                ld (ix + VoiceVolume), a
                inc hl
                ld a, (hl)
                ld (ix + VoiceFreq), a
                inc hl
                ld a, (hl)
                ld (ix + VoiceFreq + 1), a
                inc hl
                ld (ix + VoiceTune), l
                ld (ix + VoiceTune + 1), h
                ret
UpdateVoiceSilent:
                ld (ix + VoiceVolume), a
                ld (ix + VoiceFreq), a
                ld (ix + VoiceFreq + 1), a
                ret

; DrawSound: for each voice from column 1 of the sound line on, 9 cells
; apart: its waveform, a blank, its 20-bit frequency in hex and its volume.
DrawSound:
                ld ix, Voices
                ld bc, SoundLine
DrawSoundVoice:
                call CellAddress
                ld a, (ix + VoiceWave)
                call PutHexDigit
                ld (hl), Blank
                add hl, de
                ld a, (ix + VoiceFreq + 1)
                call PutHex
                ld a, (ix + VoiceFreq)
                call PutHex
                xor a                   ; bits 0-3
                call PutHexDigit
                ld a, (ix + VoiceVolume)
                call PutHexDigit
                ld de, VoiceSize
                add ix, de
                ld a, b
                add a, 9
                ld b, a
                cp 1 + 9 * VoiceCount
                jr nz, DrawSoundVoice
                ret

; Tunes: notes of frames, waveform and volume, then the pitch; 0 frames ends
; the tune. A pitch is frequency bits 4-19: Hz * 2^20 / 96000 / 16, which is
; Hz * 4096 / 6000.
CoinChirp:                              ; voice 1: rising as it fades
                db 2, WaveSine, 15
                dw 600 * 4096 / 6000
                db 2, WaveSine, 14
                dw 800 * 4096 / 6000
                db 2, WaveSine, 13
                dw 1000 * 4096 / 6000
                db 2, WaveSine, 12
                dw 1200 * 4096 / 6000
                db 2, WaveSine, 11
                dw 1500 * 4096 / 6000
                db 2, WaveSine, 10
                dw 1800 * 4096 / 6000
                db 2, WaveSine, 9
                dw 2100 * 4096 / 6000
                db 2, WaveSine, 8
                dw 2400 * 4096 / 6000
                db 0

JingleTune:                             ; voice 1: C5 E5 G5 C6
                db 8, WaveSquare, 12
                dw 523 * 4096 / 6000
                db 8, WaveSquare, 12
                dw 659 * 4096 / 6000
                db 8, WaveSquare, 12
                dw 784 * 4096 / 6000
                db 16, WaveSquare, 12
                dw 1047 * 4096 / 6000
                db 0

JingleBass:                             ; voice 2 under it: C4 G4 C4
                db 16, WaveTriangle, 15
                dw 262 * 4096 / 6000
                db 16, WaveTriangle, 15
                dw 392 * 4096 / 6000
                db 8, WaveTriangle, 15
                dw 262 * 4096 / 6000
                db 0

DotBlip:                                ; voice 3
                db 3, WaveOrgan, 10
                dw 1500 * 4096 / 6000
                db 0

LifeLost:                               ; voice 2: falling
                db 6, WaveSaw, 14
                dw 880 * 4096 / 6000
                db 6, WaveSaw, 12
                dw 660 * 4096 / 6000
                db 6, WaveSaw, 10
                dw 440 * 4096 / 6000
                db 12, WaveSaw, 8
                dw 220 * 4096 / 6000
                db 0

ProgramEnd:
