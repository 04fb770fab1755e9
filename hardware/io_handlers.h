// The board's address decoder as the CPU sees it: input ports and DIP switches
// on reads; RAM, dirty tiles and the interrupt latches on writes.
#ifndef VELBOR_HARDWARE_IO_HANDLERS_H
#define VELBOR_HARDWARE_IO_HANDLERS_H

#include <cstdint>

namespace pacmanhw {

std::uint8_t ReadHandler(std::uint16_t address);
void WriteHandler(std::uint16_t address, std::uint8_t value);

// Draws the three BCD bytes at source as decimal digits into the eight
// video-RAM cells ending at screen (leftmost cell), through WriteHandler.
void RefreshHiScoreDisplay(std::uint16_t source, std::uint16_t screen);

}  // namespace pacmanhw

#endif
