// One reset of every process-wide state of the emulator: the run, the board,
// the memory, the decoded graphics, the current driver, the display mode and
// the options go back to their values at program start. The installed platform
// services stay; a host reinstalls or replaces them as it likes.
#ifndef VELBOR_CONTROL_PROGRAM_STATE_H
#define VELBOR_CONTROL_PROGRAM_STATE_H

namespace emu {

void ResetProgramState();

}  // namespace emu

#endif
