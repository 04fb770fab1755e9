; Interrupts off, then HALT: the CPU idles for the rest of the run.
    org 0
    di
    ld a,1
    ld (0x5000),a           ; requests arrive, but the CPU never takes them
    halt
    ds 0x4000 - $, 0
    ds 0x2000, 0x5a         ; tile and sprite images
