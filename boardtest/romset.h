// Lays the board-test program and its two graphics ROMs out as the pacman
// driver loads them: one combined image, or six single ROM files.
#ifndef VELBOR_BOARDTEST_ROMSET_H
#define VELBOR_BOARDTEST_ROMSET_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boardtest {

struct RomFile {
    std::string_view path;  // relative to the ROM folder
    std::size_t offset;     // in the combined image
    std::size_t length;
};

constexpr std::string_view CombinedPath = "pacman.rom";
constexpr std::size_t CombinedSize = 0x6000;
constexpr std::size_t ProgramSpace = 0x4000;

// The pacman driver's single files, in load order.
constexpr std::array<RomFile, 6> SingleFiles{{
    {"pacman/pacman.6e", 0x0000, 0x1000},  // program
    {"pacman/pacman.6f", 0x1000, 0x1000},  // program
    {"pacman/pacman.6h", 0x2000, 0x1000},  // program
    {"pacman/pacman.6j", 0x3000, 0x1000},  // program
    {"pacman/pacman.5e", 0x4000, 0x1000},  // tiles
    {"pacman/pacman.5f", 0x5000, 0x1000},  // sprites
}};

// The combined image: the program padded with zeros to 16 KiB, then tiles and
// sprites. Returns nothing, with error set, when a part does not fit its place.
std::optional<std::vector<std::uint8_t>> ComposeRomImage(const std::vector<std::uint8_t>& program,
                                                         const std::vector<std::uint8_t>& tiles,
                                                         const std::vector<std::uint8_t>& sprites,
                                                         std::string& error);

}  // namespace boardtest

#endif
