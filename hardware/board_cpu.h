// The Z80 core built for the board: the same instruction engine over a bus that
// calls the board's handlers by name and fetches code from ROM first.
#ifndef VELBOR_HARDWARE_BOARD_CPU_H
#define VELBOR_HARDWARE_BOARD_CPU_H

namespace pacmanhw {

// Binds the board's build to EXECZ80, which then runs it whenever it is given
// ReadHandler and WriteHandler. Binding again changes nothing.
void BindBoardCpu();

}  // namespace pacmanhw

#endif
