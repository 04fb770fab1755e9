// The board-test graphics, encoded by our tool and decoded by the board's
// graphics decoder, come back pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "boardtest/art_sheet.h"
#include "boardtest/graphics_encoder.h"
#include "hardware/board.h"

namespace {

constexpr std::uint16_t TileRom = 0x4000;
constexpr std::uint16_t SpriteRom = 0x5000;

boardtest::ArtSheet ReadRepositoryArt(const std::string& file,
                                      const boardtest::SheetFormat& format) {
    const std::string path = std::string(BOARDTEST_ART_DIR) + "/" + file;
    std::ifstream in(path);
    std::string error;
    auto sheet = boardtest::ReadArtSheet(in, file, format, error);
    EXPECT_TRUE(sheet) << path << ": " << error;
    return sheet.value_or(boardtest::ArtSheet{format.size, {}});
}

// Every code drawn, each pixel a different mix of x, y and code, so that a
// swapped axis, half or group shows.
boardtest::ArtSheet PatternSheet(const boardtest::SheetFormat& format) {
    boardtest::ArtSheet sheet{format.size, {}};
    for (int code = 0; code < format.codes; ++code) {
        boardtest::ArtImage image{format.size, {}};
        for (int y = 0; y < format.size; ++y)
            for (int x = 0; x < format.size; ++x)
                image.pixels.push_back(
                    static_cast<std::uint8_t>((x + 3 * y + code + x * y / 5) % 4));
        sheet.images[code] = image;
    }
    return sheet;
}

// A fresh board (on the heap: it is too large for the stack) with the ROM image at base.
std::unique_ptr<pacmanhw::Board> BoardWithRom(std::uint16_t base,
                                              const std::vector<std::uint8_t>& rom) {
    auto board = std::make_unique<pacmanhw::Board>();
    std::copy(rom.begin(), rom.end(), &board->RomByte(base));
    return board;
}

void ExpectTilesDecodeTo(const boardtest::ArtSheet& sheet) {
    const auto board = BoardWithRom(TileRom, boardtest::EncodeSheet(sheet));
    board->DecodeTiles();
    for (int code = 0; code < 256; ++code) {
        const auto art = sheet.images.find(code);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                ASSERT_EQ(board->TilePixels[code][x][y],
                          art == sheet.images.end() ? 0 : art->second.At(x, y))
                    << "tile " << code << " pixel (" << x << ", " << y << ")";
    }
}

void ExpectSpritesDecodeTo(const boardtest::ArtSheet& sheet) {
    const auto board = BoardWithRom(SpriteRom, boardtest::EncodeSheet(sheet));
    board->DecodeSprites();
    for (int code = 0; code < 64; ++code) {
        const auto art = sheet.images.find(code);
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                ASSERT_EQ(board->SpritePixels[code][x][y],
                          art == sheet.images.end() ? 0 : art->second.At(x, y))
                    << "sprite " << code << " pixel (" << x << ", " << y << ")";
    }
}

TEST(DecoderRoundTrip, PatternTilesAndSprites) {
    ExpectTilesDecodeTo(PatternSheet(boardtest::TileSheet));
    ExpectSpritesDecodeTo(PatternSheet(boardtest::SpriteSheet));
}

TEST(DecoderRoundTrip, TheBoardTestArt) {
    const auto tiles = ReadRepositoryArt("tiles.txt", boardtest::TileSheet);
    const auto sprites = ReadRepositoryArt("sprites.txt", boardtest::SpriteSheet);
    EXPECT_GE(tiles.images.size(), 40U);
    EXPECT_GE(sprites.images.size(), 6U);
    ExpectTilesDecodeTo(tiles);
    ExpectSpritesDecodeTo(sprites);
}

}  // namespace
