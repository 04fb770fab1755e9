// Tile and sprite decoding from the RomPlane images at 0x4000 and 0x5000.
#include <cstdint>

#include "hardware/board.h"
#include "tests/support/board_fixture.h"

namespace {

class DecoderTest : public BoardTest {};

struct PixelCase {
    int byteOffset;
    std::uint8_t value;
    int x, y;
    std::uint8_t index;
};

// Every pixel of the image except (x, y) must be 0.
template <class Image>
void ExpectOnlyPixel(const Image& image, int x, int y, std::uint8_t index) {
    for (int i = 0; i < static_cast<int>(image.size()); ++i) {
        for (int j = 0; j < static_cast<int>(image[i].size()); ++j) {
            const std::uint8_t expected = (i == x && j == y) ? index : 0;
            ASSERT_EQ(image[i][j], expected) << "pixel " << i << "," << j;
        }
    }
}

TEST_F(DecoderTest, StripBitsGiveIndicesFromTheTopDown) {
    struct Strip {
        std::uint8_t value;
        std::uint8_t topDown[4];
    };
    const Strip strips[] = {
        {0x21, {0, 0, 1, 2}},
        {0x0F, {2, 2, 2, 2}},
        {0xF0, {1, 1, 1, 1}},
        {0xFF, {3, 3, 3, 3}},
    };
    for (const Strip& strip : strips) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(strip.value));
        board.RomByte(0x4008) = strip.value;  // tile 0, column 7, rows 0..3
        board.DecodeTiles();
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(board.TilePixels[0][7][row], strip.topDown[row]);
    }
}

TEST_F(DecoderTest, TileBytesLandOnTheirColumnAndHalf) {
    const PixelCase cases[] = {
        {0, 0x01, 7, 7, 2},  // first byte: rightmost column, lower half
        {8, 0x01, 7, 3, 2},  // ninth byte: rightmost column, upper half
        {7, 0x80, 0, 4, 1},  // eighth byte: leftmost column, top of the lower half
        {15, 0x08, 0, 0, 2},
    };
    constexpr int tile = 37;
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile byte " << c.byteOffset);
        std::fill_n(&board.RomByte(0x4000), 0x1000, 0);
        board.RomByte(static_cast<std::uint16_t>(0x4000 + 16 * tile + c.byteOffset)) = c.value;
        board.DecodeTiles();
        ExpectOnlyPixel(board.TilePixels[tile], c.x, c.y, c.index);
        ExpectOnlyPixel(board.TilePixels[tile - 1], -1, -1, 0);
        ExpectOnlyPixel(board.TilePixels[tile + 1], -1, -1, 0);
    }
}

TEST_F(DecoderTest, SpriteGroupsLandOnTheirColumnsAndStrips) {
    const PixelCase cases[] = {
        {0, 0x01, 15, 15, 2},  // group 0: right half, bottom strip
        {8, 0x08, 15, 0, 2},   // group 1: right half, top strip
        {16, 0x01, 15, 7, 2},  // group 2: rows 4..7
        {31, 0x10, 8, 11, 1},  // group 3: rows 8..11, last byte of the right half
        {32, 0x80, 7, 12, 1},  // group 4: left half, bottom strip
        {63, 0x10, 0, 11, 1},  // group 7: left half, rows 8..11
    };
    constexpr int sprite = 21;
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "sprite byte " << c.byteOffset);
        std::fill_n(&board.RomByte(0x5000), 0x1000, 0);
        board.RomByte(static_cast<std::uint16_t>(0x5000 + 64 * sprite + c.byteOffset)) = c.value;
        board.DecodeSprites();
        ExpectOnlyPixel(board.SpritePixels[sprite], c.x, c.y, c.index);
        ExpectOnlyPixel(board.SpritePixels[sprite - 1], -1, -1, 0);
        ExpectOnlyPixel(board.SpritePixels[sprite + 1], -1, -1, 0);
    }
}

TEST_F(DecoderTest, UniformImagesDecodeUniformly) {
    for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
        const std::uint8_t index = fill ? 3 : 0;
        std::fill_n(&board.RomByte(0x4000), 0x2000, fill);
        board.DecodeTiles();
        board.DecodeSprites();
        for (const auto& tile : board.TilePixels) {
            for (const auto& column : tile) {
                for (std::uint8_t pixel : column) ASSERT_EQ(pixel, index);
            }
        }
        for (const auto& sprite : board.SpritePixels) {
            for (const auto& column : sprite) {
                for (std::uint8_t pixel : column) ASSERT_EQ(pixel, index);
            }
        }
    }
}

TEST_F(DecoderTest, DecodingAgainFollowsTheRomPlaneOfThatMoment) {
    board.RomByte(0x4000 + 16 * 200) = 0xFF;
    board.RomByte(0x5000 + 64 * 50) = 0xFF;
    board.DecodeTiles();
    board.DecodeSprites();
    ASSERT_EQ(board.TilePixels[200][7][7], 3);
    ASSERT_EQ(board.SpritePixels[50][15][15], 3);

    board.RomByte(0x4000 + 16 * 200) = 0;
    board.RomByte(0x5000 + 64 * 50) = 0;
    board.RomByte(0x4000 + 16 * 3 + 1) = 0x0F;
    board.DecodeTiles();
    board.DecodeSprites();
    ExpectOnlyPixel(board.TilePixels[200], -1, -1, 0);
    ExpectOnlyPixel(board.SpritePixels[50], -1, -1, 0);
    EXPECT_EQ(board.TilePixels[3][6][4], 2);
    EXPECT_EQ(board.TilePixels[3][6][7], 2);
}

}  // namespace
