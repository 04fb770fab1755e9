#include "boardtest/romset.h"

#include <algorithm>

#include "boardtest/graphics_encoder.h"

namespace boardtest {

std::optional<std::vector<std::uint8_t>> ComposeRomImage(const std::vector<std::uint8_t>& program,
                                                         const std::vector<std::uint8_t>& tiles,
                                                         const std::vector<std::uint8_t>& sprites,
                                                         std::string& error) {
    if (program.size() > ProgramSpace) {
        error = "the program is " + std::to_string(program.size()) + " bytes, more than the " +
                std::to_string(ProgramSpace) + " its ROMs hold";
        return std::nullopt;
    }
    for (const auto* rom : {&tiles, &sprites}) {
        if (rom->size() != GraphicsRomSize) {
            error = std::string(rom == &tiles ? "the tile" : "the sprite") + " ROM is " +
                    std::to_string(rom->size()) + " bytes, not " + std::to_string(GraphicsRomSize);
            return std::nullopt;
        }
    }
    std::vector<std::uint8_t> image(CombinedSize, 0);
    std::copy(program.begin(), program.end(), image.begin());
    std::copy(tiles.begin(), tiles.end(), image.begin() + ProgramSpace);
    std::copy(sprites.begin(), sprites.end(), image.begin() + ProgramSpace + GraphicsRomSize);
    return image;
}

}  // namespace boardtest
