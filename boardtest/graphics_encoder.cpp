#include "boardtest/graphics_encoder.h"

#include <algorithm>

namespace boardtest {

std::uint8_t EncodeStrip(const ArtImage& image, int x, int top) {
    unsigned byte = 0;
    for (int j = 0; j < 4; ++j) {
        const unsigned index = image.At(x, top + 3 - j);
        byte |= ((index >> 1) & 1U) << j;
        byte |= (index & 1U) << (j + 4);
    }
    return static_cast<std::uint8_t>(byte);
}

std::vector<std::uint8_t> EncodeImage(const ArtImage& image, std::span<const StripGroup> groups) {
    std::vector<std::uint8_t> bytes;
    for (const StripGroup& group : groups)
        for (int i = 0; i < 8; ++i)
            bytes.push_back(EncodeStrip(image, group.firstColumn - i, group.top));
    return bytes;
}

std::vector<std::uint8_t> EncodeSheet(const ArtSheet& sheet) {
    const std::span<const StripGroup> groups = sheet.size == TileSheet.size
                                                   ? std::span<const StripGroup>(TileGroups)
                                                   : std::span<const StripGroup>(SpriteGroups);
    const std::size_t bytesPerImage = groups.size() * 8;
    std::vector<std::uint8_t> rom(GraphicsRomSize, 0);
    for (const auto& [code, image] : sheet.images) {
        const auto bytes = EncodeImage(image, groups);
        std::copy(bytes.begin(), bytes.end(),
                  rom.begin() +
                      static_cast<std::ptrdiff_t>(static_cast<std::size_t>(code) * bytesPerImage));
    }
    return rom;
}

}  // namespace boardtest
