// The board-test graphics tool: reading text art, encoding images into the
// board's ROM layout (checked against hand-computed bytes), and composing
// the ROM set.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "boardtest/art_sheet.h"
#include "boardtest/graphics_encoder.h"
#include "boardtest/romset.h"

namespace {

using boardtest::ArtImage;

ArtImage BlankImage(int size) {
    return ArtImage{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size * size), 0)};
}

ArtImage OnePixel(int size, int x, int y, std::uint8_t index) {
    ArtImage image = BlankImage(size);
    image.pixels[static_cast<std::size_t>(y * size + x)] = index;
    return image;
}

// Colour indices from the top of the strip down, and the byte that holds them.
struct StripCase {
    std::array<std::uint8_t, 4> topToBottom;
    std::uint8_t byte;
};

TEST(EncodeStrip, PutsTheHighIndexBitInTheLowNibbleAndTheTopPixelInBit3) {
    const StripCase cases[] = {
        {{0, 0, 1, 2}, 0x21}, {{2, 2, 2, 2}, 0x0F}, {{1, 1, 1, 1}, 0xF0}, {{3, 3, 3, 3}, 0xFF},
        {{3, 0, 0, 0}, 0x88}, {{0, 0, 0, 3}, 0x11}, {{1, 2, 3, 0}, 0xA6},
    };
    for (const StripCase& c : cases) {
        ArtImage image = BlankImage(8);
        for (int row = 0; row < 4; ++row)
            image.pixels[static_cast<std::size_t>((4 + row) * 8 + 5)] = c.topToBottom[row];
        EXPECT_EQ(boardtest::EncodeStrip(image, 5, 4), c.byte)
            << int(c.topToBottom[0]) << int(c.topToBottom[1]) << int(c.topToBottom[2])
            << int(c.topToBottom[3]);
    }
}

// One lit pixel and the only non-zero byte it must produce.
struct PixelCase {
    int x, y;
    std::uint8_t index;
    std::size_t byteOffset;
    std::uint8_t byte;
};

void ExpectOnlyByte(const std::vector<std::uint8_t>& bytes, const PixelCase& c) {
    for (std::size_t k = 0; k < bytes.size(); ++k)
        EXPECT_EQ(bytes[k], k == c.byteOffset ? c.byte : 0)
            << "pixel (" << c.x << ", " << c.y << ") byte " << k;
}

TEST(EncodeImage, PlacesTilePixelsLowerHalfFirstRightToLeft) {
    const PixelCase cases[] = {
        {7, 7, 2, 0, 0x01},  {7, 3, 2, 8, 0x01}, {0, 4, 1, 7, 0x80},
        {0, 0, 3, 15, 0x88}, {4, 6, 1, 3, 0x20}, {6, 1, 2, 9, 0x04},
    };
    for (const PixelCase& c : cases) {
        const auto bytes =
            boardtest::EncodeImage(OnePixel(8, c.x, c.y, c.index), boardtest::TileGroups);
        ASSERT_EQ(bytes.size(), 16U);
        ExpectOnlyByte(bytes, c);
    }
}

TEST(EncodeImage, PlacesSpritePixelsRightHalfFirstBottomStripFirst) {
    const PixelCase cases[] = {
        {15, 15, 2, 0, 0x01}, {15, 0, 2, 8, 0x08},  {0, 11, 1, 63, 0x10}, {8, 12, 3, 7, 0x88},
        {7, 4, 1, 48, 0x80},  {12, 9, 2, 27, 0x04}, {3, 13, 3, 36, 0x44}, {0, 0, 1, 47, 0x80},
    };
    for (const PixelCase& c : cases) {
        const auto bytes =
            boardtest::EncodeImage(OnePixel(16, c.x, c.y, c.index), boardtest::SpriteGroups);
        ASSERT_EQ(bytes.size(), 64U);
        ExpectOnlyByte(bytes, c);
    }
}

TEST(EncodeSheet, PutsEachCodeAtItsPlaceAndLeavesTheRestZero) {
    boardtest::ArtSheet tiles{8, {{0x41, OnePixel(8, 7, 7, 2)}, {0xFF, OnePixel(8, 0, 0, 3)}}};
    const auto tileRom = boardtest::EncodeSheet(tiles);
    ASSERT_EQ(tileRom.size(), 0x1000U);
    for (std::size_t k = 0; k < tileRom.size(); ++k) {
        const std::uint8_t expected = k == 0x410 ? 0x01 : k == 0xFFF ? 0x88 : 0;
        EXPECT_EQ(tileRom[k], expected) << "tile ROM byte " << k;
    }

    boardtest::ArtSheet sprites{16, {{63, OnePixel(16, 15, 15, 2)}}};
    const auto spriteRom = boardtest::EncodeSheet(sprites);
    ASSERT_EQ(spriteRom.size(), 0x1000U);
    for (std::size_t k = 0; k < spriteRom.size(); ++k)
        EXPECT_EQ(spriteRom[k], k == 63 * 64 ? 0x01 : 0) << "sprite ROM byte " << k;
}

std::optional<boardtest::ArtSheet> Read(
    const std::string& text, std::string& error,
    const boardtest::SheetFormat& format = boardtest::TileSheet) {
    std::istringstream in(text);
    return boardtest::ReadArtSheet(in, "art.txt", format, error);
}

const std::string EightRows =
    "3.......\n.1......\n..2.....\n........\n........\n........\n........\n.......3\n";

TEST(ReadArtSheet, ReadsImagesUnderEveryCodeOfTheirHeader) {
    std::string error;
    const auto sheet = Read("# a comment\n\ntile 0x30 7   # seven\n" + EightRows, error);
    ASSERT_TRUE(sheet) << error;
    EXPECT_EQ(sheet->size, 8);
    ASSERT_EQ(sheet->images.size(), 2U);
    for (const int code : {0x30, 7}) {
        const ArtImage& image = sheet->images.at(code);
        EXPECT_EQ(image.At(0, 0), 3);
        EXPECT_EQ(image.At(1, 1), 1);
        EXPECT_EQ(image.At(2, 2), 2);
        EXPECT_EQ(image.At(7, 7), 3);
        EXPECT_EQ(image.At(7, 0), 0);
    }
}

TEST(ReadArtSheet, NamesTheLineAndTheProblemOfBadInput) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"tile 1\n" + EightRows.substr(0, 27) + "..x.....\n",
         "art.txt:5: unknown pixel character 'x'"},
        {"tile 1\n.......\n", "art.txt:2: a pixel row needs 8 characters, found 7"},
        {"tile 1\n" + EightRows.substr(0, 18),
         "art.txt:3: the file ends inside an image: 6 pixel rows"},
        {"tile 256\n" + EightRows, "art.txt:1: \"256\" is not a code from 0 to 255"},
        {"tile 0x1G\n" + EightRows, "art.txt:1: \"0x1G\" is not a code"},
        {"tile 4\n" + EightRows + "tile 5 4\n" + EightRows, "art.txt:10: code 4 is drawn twice"},
        {"sprite 4\n" + EightRows, "art.txt:1: expected \"tile CODE...\", found \"sprite 4\""},
        {"tile\n" + EightRows, "art.txt:1: \"tile\" names no code"},
        {EightRows, "art.txt:1: expected \"tile CODE...\", found \"3.......\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Read(c.text, error)) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0U) << "got: " << error;
    }
}

TEST(ReadArtSheet, KeepsSpriteCodesBelow64) {
    std::string error;
    const std::string rows(16, '.');
    std::string block;
    for (int k = 0; k < 16; ++k) block += rows + "\n";
    EXPECT_TRUE(Read("sprite 63\n" + block, error, boardtest::SpriteSheet)) << error;
    EXPECT_FALSE(Read("sprite 64\n" + block, error, boardtest::SpriteSheet));
    EXPECT_EQ(error, "art.txt:1: \"64\" is not a code from 0 to 63");
}

TEST(ComposeRomImage, PadsTheProgramAndPlacesTilesAndSpritesAfterIt) {
    const std::vector<std::uint8_t> program{0xF3, 0xC3, 0x06, 0x00};
    const std::vector<std::uint8_t> tiles(0x1000, 0x5E), sprites(0x1000, 0x5F);
    std::string error;
    const auto image = boardtest::ComposeRomImage(program, tiles, sprites, error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->size(), 0x6000U);
    for (std::size_t k = 0; k < image->size(); ++k) {
        const std::uint8_t expected = k < program.size() ? program[k]
                                      : k < 0x4000       ? 0
                                      : k < 0x5000       ? 0x5E
                                                         : 0x5F;
        ASSERT_EQ((*image)[k], expected) << "byte " << k;
    }
}

TEST(ComposeRomImage, RefusesPartsThatDoNotFit) {
    const std::vector<std::uint8_t> fits(0x1000), tooLong(0x4001), tooShort(0xFFF);
    std::string error;
    EXPECT_TRUE(boardtest::ComposeRomImage(std::vector<std::uint8_t>(0x4000), fits, fits, error));
    EXPECT_FALSE(boardtest::ComposeRomImage(tooLong, fits, fits, error));
    EXPECT_EQ(error, "the program is 16385 bytes, more than the 16384 its ROMs hold");
    EXPECT_FALSE(boardtest::ComposeRomImage(fits, tooShort, fits, error));
    EXPECT_EQ(error, "the tile ROM is 4095 bytes, not 4096");
    EXPECT_FALSE(boardtest::ComposeRomImage(fits, fits, tooLong, error));
    EXPECT_EQ(error, "the sprite ROM is 16385 bytes, not 4096");
}

TEST(SingleFiles, CoverTheCombinedImageInLoadOrder) {
    std::size_t next = 0;
    for (const auto& file : boardtest::SingleFiles) {
        EXPECT_EQ(file.offset, next) << file.path;
        next += file.length;
    }
    EXPECT_EQ(next, boardtest::CombinedSize);
}

}  // namespace
