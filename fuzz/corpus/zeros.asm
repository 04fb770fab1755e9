; All zero: the CPU slides over NOPs through ROM, the handled block and RAM.
    org 0
    ds 0x6000, 0
