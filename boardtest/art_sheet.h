// Reads the board-test graphics from their text form: each image is a header
// line naming its codes, then one row of characters per pixel row.
#ifndef VELBOR_BOARDTEST_ART_SHEET_H
#define VELBOR_BOARDTEST_ART_SHEET_H

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boardtest {

// One square image: a colour index 0..3 per pixel, row by row from the top.
struct ArtImage {
    int size = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

// What a sheet holds: the header keyword, the image size and how many codes exist.
struct SheetFormat {
    std::string_view keyword;
    int size;
    int codes;
};

constexpr SheetFormat TileSheet{"tile", 8, 256};
constexpr SheetFormat SpriteSheet{"sprite", 16, 64};

// The images by code; codes that no block names stay blank.
struct ArtSheet {
    int size = 0;
    std::map<int, ArtImage> images;
};

// Pixel characters: '.' is colour index 0, '1' to '3' the others. Blank lines
// and text after '#' are ignored. On bad input returns nothing and sets error
// to "<name>:<line>: <problem>".
std::optional<ArtSheet> ReadArtSheet(std::istream& input, std::string_view name,
                                     const SheetFormat& format, std::string& error);

}  // namespace boardtest

#endif
