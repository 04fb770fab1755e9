// Both renderers against a surface that records every PSet: dirty tiles,
// ShownFrame comparisons, sprite slots, clipping, mirroring, transparency,
// the first-draw gate, the full redraw and the scan-line doubling.
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "drivers/pacman.h"
#include "hardware/graphics_decoder.h"
#include "hardware/io_handlers.h"
#include "hardware/scanline_renderer.h"
#include "hardware/screen_renderer.h"
#include "platform/picture_surface.h"
#include "tests/support/board_fixture.h"
#include "tests/support/machine_probe.h"

namespace {

using pacmanhw::Frames;
using pacmanhw::RamByte;
using pacmanhw::Tiles;

using probe::PixelSet;

constexpr const drivers::PaletteTable& Colours = drivers::pacman::Palette;
constexpr int Red = 1;      // palette 1: black, 0xFF0000, 0xFFFFFF, 0x0000FF
constexpr int Blue = 9;     // palette 9: black, 0x0000FF, 0xFF0000, 0x00FFFF
constexpr int Hollow = 25;  // palette 25: colour 3 is black

// Sprite images used by the tests.
constexpr int Solid = 1;       // every pixel index 1
constexpr int Corner = 2;      // only (0, 0), index 1
constexpr int LeftHalf = 3;    // columns 0..7 index 1, the rest 0
constexpr int SolidThree = 4;  // every pixel index 3
constexpr int LastPixel = 5;   // only (15, 15), index 1
constexpr int Ramp = 6;        // row j index j mod 4

// A plain test layout: offset p < 1008 is column p mod 28, row p div 28;
// offsets 1008..1023 go to HiddenCell.
class RendererTest : public BoardTest {
  protected:
    probe::ProbeSurface surface{2, true};  // both renderers' extents, every call kept

    void SetUp() override {
        BoardTest::SetUp();
        for (int p = 0; p < pacmanhw::VideoOffsets; ++p) {
            const bool visible = p < pacmanhw::GridColumns * pacmanhw::GridRows;
            const int column = visible ? p % 28 : pacmanhw::HiddenColumn;
            const int row = visible ? p / 28 : pacmanhw::HiddenRow;
            Tiles.TileColumn[p] = static_cast<std::int16_t>(column);
            Tiles.TileRow[p] = static_cast<std::int16_t>(row);
            Tiles.TileAt[column][row] = static_cast<std::int16_t>(p);
        }
        for (int i = 0; i < 16; ++i) {
            for (int j = 0; j < 16; ++j) {
                pacmanhw::SpritePixels[Solid][i][j] = 1;
                pacmanhw::SpritePixels[LeftHalf][i][j] = i < 8 ? 1 : 0;
                pacmanhw::SpritePixels[SolidThree][i][j] = 3;
                pacmanhw::SpritePixels[Ramp][i][j] = static_cast<std::uint8_t>(j % 4);
            }
        }
        pacmanhw::SpritePixels[Corner][0][0] = 1;
        pacmanhw::SpritePixels[LastPixel][15][15] = 1;
        pacmanhw::ScreenReady = true;
    }

    // A fresh board and an empty recording, for cases run in a loop.
    void Restart() {
        SetUp();
        surface.calls.clear();
        surface.Clear();
    }

    static int Offset(int column, int row) { return row * 28 + column; }

    // Registers of a sprite slot: left edge x = 239 - h, top edge y = 272 - v.
    static void PlaceSprite(int slot, int code, int mirror, int palette, int left, int top) {
        RamByte(static_cast<std::uint16_t>(0x4FF0 + 2 * slot)) =
            static_cast<std::uint8_t>(code << 2 | mirror);
        RamByte(static_cast<std::uint16_t>(0x4FF1 + 2 * slot)) = static_cast<std::uint8_t>(palette);
        RamByte(static_cast<std::uint16_t>(0x5060 + 2 * slot)) =
            static_cast<std::uint8_t>(239 - left);
        RamByte(static_cast<std::uint16_t>(0x5061 + 2 * slot)) =
            static_cast<std::uint8_t>(272 - top);
    }

    void Frame() {
        pacmanhw::ComposeTiles();
        pacmanhw::RedrawScreen(surface);
    }
};

TEST_F(RendererTest, ComposedTilesUseTheLowFiveBitsOfTheColourByte) {
    pacmanhw::TilePixels[7][2][5] = 1;
    pacmanhw::TilePixels[7][6][1] = 3;
    const int p = Offset(4, 10);
    pacmanhw::WriteHandler(static_cast<std::uint16_t>(0x4000 + p), 7);
    pacmanhw::WriteHandler(static_cast<std::uint16_t>(0x4400 + p), 0x21);  // palette 1
    Frame();
    const std::vector<PixelSet> expected = {{32 + 2, 80 + 5, Colours[Red][1]},
                                            {32 + 6, 80 + 1, Colours[Red][3]}};
    EXPECT_EQ(surface.calls, expected);
    EXPECT_FALSE(Tiles.TileDirty[p]);
    EXPECT_EQ(Frames.ShownFrame[38][81], Colours[Red][3]);
}

TEST_F(RendererTest, ATileRomByteReachesItsScreenPixel) {
    pacmanhw::RomByte(0x4000 + 16 * 5) = 0x01;  // tile 5: index 2 at its bottom-right pixel
    pacmanhw::DecodeTiles();
    const int p = Offset(3, 4);
    pacmanhw::WriteHandler(static_cast<std::uint16_t>(0x4000 + p), 5);
    pacmanhw::WriteHandler(static_cast<std::uint16_t>(0x4400 + p), Blue);
    Frame();
    const std::vector<PixelSet> expected = {{3 * 8 + 7, 4 * 8 + 7, Colours[Blue][2]}};
    EXPECT_EQ(surface.calls, expected);
}

TEST_F(RendererTest, NothingIsComposedDrawnOrClearedBeforeTheScreenIsReady) {
    pacmanhw::ScreenReady = false;
    const int p = Offset(5, 5);  // pixels from (40, 40)
    pacmanhw::TilePixels[1][0][0] = 2;
    pacmanhw::WriteHandler(static_cast<std::uint16_t>(0x4000 + p), 1);
    pacmanhw::WriteHandler(static_cast<std::uint16_t>(0x4400 + p), Red);
    PlaceSprite(3, Solid, 0, Red, 60, 60);
    Frame();
    EXPECT_TRUE(surface.calls.empty());
    EXPECT_TRUE(Tiles.TileDirty[p]);
    EXPECT_EQ(Frames.ComposedFrame[40][40], 0u);

    pacmanhw::ScreenReady = true;
    Frame();
    EXPECT_EQ(surface.Pixel(40, 40), Colours[Red][2]);
    EXPECT_EQ(surface.Pixel(60, 60), Colours[Red][1]);
    EXPECT_FALSE(Tiles.TileDirty[p]);
}

TEST_F(RendererTest, HiddenCellIsDrawnOutsideThePicture) {
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) pacmanhw::TilePixels[9][i][j] = 1;
    }
    pacmanhw::WriteHandler(0x4000 + 1010, 9);
    pacmanhw::WriteHandler(0x4400 + 1010, Red);
    Frame();
    ASSERT_EQ(surface.calls.size(), 64u);
    for (const PixelSet& call : surface.calls) {
        EXPECT_GE(call.x, 224);
        EXPECT_LE(call.x, 231);
        EXPECT_GE(call.y, 288);
        EXPECT_LE(call.y, 295);
    }
    EXPECT_FALSE(Tiles.TileDirty[1010]);
}

TEST_F(RendererTest, RewritingATileWithTheSameValuesCostsNoPixel) {
    pacmanhw::TilePixels[4][3][3] = 2;
    pacmanhw::WriteHandler(0x4000 + 100, 4);
    pacmanhw::WriteHandler(0x4400 + 100, Blue);
    Frame();
    ASSERT_EQ(surface.calls.size(), 1u);
    surface.calls.clear();
    pacmanhw::WriteHandler(0x4000 + 100, 4);
    pacmanhw::WriteHandler(0x4400 + 100, Blue);
    ASSERT_TRUE(Tiles.TileDirty[100]);
    Frame();
    EXPECT_TRUE(surface.calls.empty());
    EXPECT_FALSE(Tiles.TileDirty[100]);
}

TEST_F(RendererTest, ForceFullRedrawRepaintsEveryNonBlackPixel) {
    // Tile 6: a diagonal of index 1 and one pixel of index 2; the rest black.
    for (int k = 0; k < 8; ++k) pacmanhw::TilePixels[6][k][k] = 1;
    pacmanhw::TilePixels[6][7][0] = 2;
    for (int p = 0; p < pacmanhw::VideoOffsets; ++p) {
        pacmanhw::WriteHandler(static_cast<std::uint16_t>(0x4000 + p), 6);
        pacmanhw::WriteHandler(static_cast<std::uint16_t>(0x4400 + p), Red);
    }
    Frame();
    // 1008 visible tiles and HiddenCell once: the other hidden offsets repeat it.
    ASSERT_EQ(surface.calls.size(), 1009u * 9);

    surface.calls.clear();
    surface.Clear();
    Frame();
    ASSERT_TRUE(surface.calls.empty());  // nothing changed

    pacmanhw::ForceFullRedraw();
    Frame();
    // The 1008 visible tiles again; HiddenCell's ShownFrame was kept, so not it.
    EXPECT_EQ(surface.calls.size(), 1008u * 9);
    for (const PixelSet& call : surface.calls) {
        EXPECT_LT(call.x, 224);
        EXPECT_LT(call.y, 288);
        EXPECT_NE(call.colour, 0u);
    }
    EXPECT_EQ(surface.Pixel(8 * 27 + 7, 8 * 35), Colours[Red][2]);
}

TEST_F(RendererTest, SpritesClipAtTheLeftAndRightEdges) {
    struct Case {
        int h;              // horizontal byte
        int firstX, lastX;  // drawn columns; firstX > lastX: none
        int flagColumn;     // first tile column flagged
    };
    const Case cases[] = {
        {239, 1, 15, 0}, {240, 1, 14, 0}, {253, 1, 1, 0},     {254, 1, 0, 0},      {255, 1, 0, 0},
        {0, 1, 0, 28},   {15, 1, 0, 28},  {16, 223, 223, 27}, {100, 139, 154, 17},
    };
    constexpr int top = 100, flagRow = top / 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "horizontal byte " << c.h);
        Restart();
        PlaceSprite(4, Solid, 0, Red, 239 - c.h, top);
        Tiles.TileDirty.fill(false);
        pacmanhw::DrawSprites(surface);
        const int columns = c.firstX <= c.lastX ? c.lastX - c.firstX + 1 : 0;
        EXPECT_EQ(surface.calls.size(), static_cast<std::size_t>(16 * columns));
        for (const PixelSet& call : surface.calls) {
            EXPECT_GE(call.x, c.firstX);
            EXPECT_LE(call.x, c.lastX);
            EXPECT_GE(call.y, top);
            EXPECT_LE(call.y, top + 15);
            EXPECT_EQ(call.colour, Colours[Red][1]);
        }
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                EXPECT_TRUE(Tiles.TileDirty[Tiles.TileAt[c.flagColumn + a][flagRow + b]]);
            }
        }
        if (c.flagColumn > 0) {
            EXPECT_FALSE(Tiles.TileDirty[Offset(c.flagColumn - 1, flagRow)]);
        }
    }
}

TEST_F(RendererTest, SpritesStayInsideColumns1To223) {
    PlaceSprite(1, Solid, 0, Red, 0, 272);        // top-left corner at x 0
    PlaceSprite(2, LastPixel, 0, Red, 208, 272);  // (15, 15) lands on (223, 287)
    pacmanhw::DrawSprites(surface);
    for (const PixelSet& call : surface.calls) {
        EXPECT_GE(call.x, 1);
        EXPECT_LE(call.x, 223);
        EXPECT_GE(call.y, 1);
        EXPECT_LE(call.y, 287);
    }
    EXPECT_EQ(surface.Pixel(223, 287), Colours[Red][1]);
    EXPECT_EQ(surface.calls.size(), 15u * 16 + 1);
}

TEST_F(RendererTest, MirrorBitsFlipTheImage) {
    struct Case {
        int mirror;
        int x, y;  // where image pixel (0, 0) lands, sprite at (50, 60)
    };
    const Case cases[] = {{0, 50, 60}, {1, 50, 75}, {2, 65, 60}, {3, 65, 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.mirror);
        Restart();
        PlaceSprite(3, Corner, c.mirror, Blue, 50, 60);
        pacmanhw::DrawSprites(surface);
        const std::vector<PixelSet> expected = {{c.x, c.y, Colours[Blue][1]}};
        EXPECT_EQ(surface.calls, expected);
    }
}

TEST_F(RendererTest, LowerSlotsAreDrawnOverHigherOnes) {
    PlaceSprite(5, Solid, 0, Blue, 80, 90);
    PlaceSprite(2, LeftHalf, 0, Red, 80, 90);
    pacmanhw::DrawSprites(surface);
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t expected = i < 8 ? Colours[Red][1] : Colours[Blue][1];
        EXPECT_EQ(surface.Pixel(80 + i, 97), expected) << "column " << i;
    }
    EXPECT_EQ(Frames.ShownFrame[80][90], Colours[Red][1]);
}

TEST_F(RendererTest, SlotsZeroAndSevenAreNeverDrawn) {
    PlaceSprite(0, Solid, 0, Red, 40, 40);
    PlaceSprite(7, Solid, 0, Red, 120, 120);
    pacmanhw::DrawSprites(surface);
    EXPECT_TRUE(surface.calls.empty());
}

TEST_F(RendererTest, TransparencyFollowsTheResultingColour) {
    constexpr int Yellow = 22;  // colour 1 is 0xFFFF00, unlike any colour drawn over it
    struct Case {
        const char* what;
        int code, palette, below;
        std::size_t drawn;  // pixels of the upper sprite that replace the lower one
        std::uint32_t atCorner, atMiddle;
    };
    const Case cases[] = {
        {"index 3 of a palette holding a colour there", SolidThree, Red, Yellow, 256,
         Colours[Red][3], Colours[Red][3]},
        {"index 3 of a palette holding black there", SolidThree, Hollow, Yellow, 0,
         Colours[Yellow][1], Colours[Yellow][1]},
        {"index 0 (black in every palette)", Corner, Red, Yellow, 1, Colours[Red][1],
         Colours[Yellow][1]},
        {"palette 0, black throughout", Solid, 0, Yellow, 0, Colours[Yellow][1],
         Colours[Yellow][1]},
        {"the colour already shown costs no pixel", SolidThree, Red, Blue, 0, Colours[Blue][1],
         Colours[Blue][1]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        PlaceSprite(6, Solid, 0, c.below, 30, 30);  // the layer below
        PlaceSprite(1, c.code, 0, c.palette, 30, 30);
        pacmanhw::DrawSprites(surface);
        EXPECT_EQ(surface.calls.size(), 256 + c.drawn);
        EXPECT_EQ(surface.Pixel(30, 30), c.atCorner);
        EXPECT_EQ(surface.Pixel(45, 45), c.atMiddle);
    }
}

TEST_F(RendererTest, EveryIndexButZeroIsDrawn) {
    PlaceSprite(2, Ramp, 0, Red, 100, 120);
    pacmanhw::DrawSprites(surface);
    std::vector<PixelSet> expected;
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            if (j % 4 != 0) expected.push_back({100 + i, 120 + j, Colours[Red][j % 4]});
        }
    }
    EXPECT_EQ(surface.calls, expected);
}

// A palette may hold a colour at index 0: the pixels of index 0 then show,
// in the usual order, x outer and the image's rows inner.
TEST_F(RendererTest, IndexZeroShowsWhereItsPaletteHoldsAColour) {
    static constexpr drivers::PaletteTable Lit = [] {
        drivers::PaletteTable palettes = Colours;
        palettes[Red][0] = 0x00FF00;
        return palettes;
    }();
    pacmanhw::UsePalettes(&Lit);
    PlaceSprite(4, Corner, 1, Red, 50, 60);  // upside down: image row j at y = 75 - j
    pacmanhw::DrawSprites(surface);
    std::vector<PixelSet> expected;
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j)
            expected.push_back({50 + i, 75 - j, i == 0 && j == 0 ? Colours[Red][1] : 0x00FF00u});
    }
    EXPECT_EQ(surface.calls, expected);
    pacmanhw::UsePalettes(&Colours);
}

TEST_F(RendererTest, AStillSpriteIsPaintedOverAndDrawnAgain) {
    PlaceSprite(3, Corner, 0, Red, 60, 60);
    Frame();
    ASSERT_EQ(surface.calls.size(), 1u);
    PlaceSprite(3, Corner, 0, Red, 61, 60);  // moved one pixel right
    surface.calls.clear();
    Frame();
    const std::vector<PixelSet> expected = {{60, 60, 0}, {61, 60, Colours[Red][1]}};
    EXPECT_EQ(surface.calls, expected);
}

// A surface that keeps its grid in memory, so the renderers draw on it through
// its pen: rows Padding pixels longer than the grid, and an alpha filler.
class RowsSurface final : public platform::PictureSurface {
  public:
    static constexpr int Padding = 3;
    static constexpr std::uint32_t Filler = 0xFF000000;

    void Clear() override { std::fill(pixels_.begin(), pixels_.end(), 0u); }
    void Resize(int width, int height) override {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<std::size_t>((width + Padding) * height), 0u);
        AttachRows(pixels_.data(), width, height, static_cast<std::size_t>(width + Padding),
                   Filler);
    }
    void Place(const platform::Placement&) override {}
    void Show() override {}
    void Hide() override {}
    bool Visible() const override { return true; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Grid column width + k, 0 <= k < Padding, is padding.
    std::uint32_t Pixel(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y * (width_ + Padding) + x)];
    }
    bool Drawn() { return TakeDrawn(); }

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Every grid pixel of a surface drawn through its pen, and whether a frame drew
// one, against the recording surface that takes each PSet as a call: the same
// pixels, the filler on every stored one, the padding never touched.
TEST_F(RendererTest, ThePenDrawsWhatPSetDraws) {
    struct Mode {
        const char* what;
        int width, height;
        void (*redraw)(platform::PictureSurface&);
    };
    const Mode modes[] = {
        {"1:1", 224, 288, pacmanhw::RedrawScreen},
        {"scan lines", 448, 576, pacmanhw::RedrawScreenScanLines},
        {"a grid smaller than the picture", 100, 120, pacmanhw::RedrawScreen},
    };
    // Frame f of a scene: tiles, one on HiddenCell, and sprites mirrored, at
    // both edges and moving.
    const auto playScene = [](int f) {
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j)
                pacmanhw::TilePixels[7][i][j] = static_cast<std::uint8_t>((i + j) % 4);
        }
        for (int p : {0, 29, 500, 1007, 1010}) {
            pacmanhw::WriteHandler(static_cast<std::uint16_t>(0x4000 + p), f < 3 ? 7 : 0);
            pacmanhw::WriteHandler(static_cast<std::uint16_t>(0x4400 + p), Red + f % 2);
        }
        PlaceSprite(1, Ramp, 3, Red, -6 + f, 20 + 2 * f);
        PlaceSprite(2, SolidThree, 0, Hollow, 214 - f, 272 - f);
        PlaceSprite(3, LeftHalf, 1, Blue, 4 + 3 * f, 21 + 3 * f);
        PlaceSprite(4, Ramp, 2, Blue, 7 + 3 * f, 30);
    };
    constexpr int SceneFrames = 6;
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.what);
        Restart();
        std::vector<std::vector<std::uint32_t>> expected;
        std::vector<bool> drewInside;
        for (int f = 0; f < SceneFrames; ++f) {
            playScene(f);
            pacmanhw::ComposeTiles();
            const std::size_t before = surface.calls.size();
            m.redraw(surface);
            drewInside.push_back(std::any_of(
                surface.calls.begin() + static_cast<std::ptrdiff_t>(before), surface.calls.end(),
                [&](const PixelSet& call) { return call.x < m.width && call.y < m.height; }));
            auto& grid = expected.emplace_back();
            for (int y = 0; y < m.height; ++y) {
                for (int x = 0; x < m.width; ++x) grid.push_back(surface.Pixel(x, y));
            }
        }

        Restart();
        RowsSurface rows;
        rows.Resize(m.width, m.height);
        for (int f = 0; f < SceneFrames; ++f) {
            playScene(f);
            pacmanhw::ComposeTiles();
            m.redraw(rows);
            EXPECT_EQ(rows.Drawn(), drewInside[static_cast<std::size_t>(f)]) << "frame " << f;
            int wrong = 0, unfilled = 0, padding = 0;
            for (int y = 0; y < m.height; ++y) {
                for (int x = 0; x < m.width; ++x) {
                    const std::uint32_t pixel = rows.Pixel(x, y);
                    wrong += (pixel & ~RowsSurface::Filler) !=
                             expected[static_cast<std::size_t>(f)]
                                     [static_cast<std::size_t>(y * m.width + x)];
                    unfilled += pixel != 0 && (pixel & RowsSurface::Filler) != RowsSurface::Filler;
                }
                for (int k = 0; k < RowsSurface::Padding; ++k)
                    padding += rows.Pixel(m.width + k, y) != 0;
            }
            EXPECT_EQ(wrong, 0) << "frame " << f;
            EXPECT_EQ(unfilled, 0) << "frame " << f;
            EXPECT_EQ(padding, 0) << "frame " << f;
        }
        EXPECT_FALSE(drewInside.empty() || !drewInside.front());
    }
}

// Tile 8 fills its cell with colour 2, tile 9 with colour 1.
class RewriteTest : public RendererTest {
  protected:
    void SetUp() override {
        RendererTest::SetUp();
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                pacmanhw::TilePixels[8][i][j] = 2;
                pacmanhw::TilePixels[9][i][j] = 1;
            }
        }
    }
    static void WriteTile(int p, int code, int colour) {
        pacmanhw::WriteHandler(static_cast<std::uint16_t>(0x4000 + p),
                               static_cast<std::uint8_t>(code));
        pacmanhw::WriteHandler(static_cast<std::uint16_t>(0x4400 + p),
                               static_cast<std::uint8_t>(colour));
    }
};

TEST_F(RewriteTest, ARewrittenCellChangesOnlyWithItsCodeOrPalette) {
    struct Case {
        const char* what;
        int code, colour;
        std::size_t drawn;
        std::uint32_t shown;
    };
    const Case cases[] = {
        {"the same code and colour", 8, Red, 0, Colours[Red][2]},
        {"a new code", 9, Red, 64, Colours[Red][1]},
        {"the same code in a new palette", 8, Blue, 64, Colours[Blue][2]},
        {"only colour bits 5-7 changed", 8, Red | 0xE0, 0, Colours[Red][2]},
    };
    const int p = Offset(10, 10);  // pixels from (80, 80)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        WriteTile(p, 8, Red);
        Frame();
        surface.calls.clear();
        WriteTile(p, c.code, c.colour);
        Frame();
        EXPECT_EQ(surface.calls.size(), c.drawn);
        EXPECT_EQ(Frames.ComposedFrame[87][87], c.shown);
        EXPECT_EQ(surface.Pixel(80, 80), c.shown);
        EXPECT_EQ(surface.Pixel(87, 87), c.shown);
    }
}

TEST_F(RewriteTest, ASpriteLeavingAnUnchangedCellGetsTheTileBack) {
    const int p = Offset(10, 10);  // pixels 80..87, 80..87
    WriteTile(p, 8, Red);
    Frame();
    WriteTile(p, 8, Red);  // rewritten unchanged, as games do every frame
    surface.calls.clear();
    Frame();
    ASSERT_TRUE(surface.calls.empty());

    // Columns 84..91, rows 85..100: 4 x 3 of its pixels fall in the cell.
    PlaceSprite(3, LeftHalf, 0, Blue, 84, 85);
    Frame();
    ASSERT_EQ(surface.calls.size(), 8u * 16);

    WriteTile(p, 8, Red);
    PlaceSprite(3, LeftHalf, 0, Blue, 120, 120);
    surface.calls.clear();
    Frame();
    EXPECT_EQ(surface.calls.size(), 2u * 8 * 16);  // painted back, drawn at the new place
    std::vector<PixelSet> inCell, expected;
    for (const PixelSet& call : surface.calls) {
        if (call.x < 88 && call.y < 88) inCell.push_back(call);
    }
    for (int x = 84; x < 88; ++x) {
        for (int y = 85; y < 88; ++y) expected.push_back({x, y, Colours[Red][2]});
    }
    EXPECT_EQ(inCell, expected);
}

TEST_F(RewriteTest, OffsetsSharingHiddenCellEachComposeItAgain) {
    // Sprites whose image is black everywhere, so their tile flags stay off HiddenCell.
    for (int slot = 1; slot <= 6; ++slot) PlaceSprite(slot, 0, 0, Red, 100, 100);
    WriteTile(1010, 8, Red);
    Frame();
    WriteTile(1011, 9, Red);
    Frame();
    ASSERT_EQ(Frames.ComposedFrame[224][288], Colours[Red][1]);

    WriteTile(1010, 8, Red);  // the bytes offset 1010 already held
    surface.calls.clear();
    pacmanhw::ComposeTiles();
    EXPECT_EQ(Frames.ComposedFrame[224][288], Colours[Red][2]);
    pacmanhw::RedrawScreen(surface);
    EXPECT_EQ(surface.calls.size(), 64u);
}

// A video-RAM word is eight offsets whose flags are read as one; games rewrite
// whole rows of them unchanged.
TEST_F(RewriteTest, EightOffsetsRewrittenTogetherChangeOnlyWhereTheirBytesDid) {
    struct Case {
        const char* what;
        int at, code, colour;  // the one offset of the eight written differently
        std::size_t drawn;
    };
    const Case cases[] = {
        {"all eight unchanged", 0, 8, Red, 0},
        {"a new code at the sixth", 5, 9, Red, 64},
        {"a new palette at the third", 2, 8, Blue, 64},
        {"only colour bits 5-7 changed at the last", 7, 8, Red | 0xE0, 0},
    };
    constexpr int Word = 8 * 12;  // offsets 96..103: row 3, columns 12..19
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        for (int k = 0; k < 8; ++k) WriteTile(Word + k, 8, Red);
        Frame();
        surface.calls.clear();
        for (int k = 0; k < 8; ++k) {
            WriteTile(Word + k, k == c.at ? c.code : 8, k == c.at ? c.colour : Red);
        }
        Frame();
        ASSERT_EQ(surface.calls.size(), c.drawn);
        const int x0 = 8 * (12 + c.at), y0 = 8 * 3;
        for (const PixelSet& call : surface.calls) {
            EXPECT_TRUE(call.x >= x0 && call.x < x0 + 8 && call.y >= y0 && call.y < y0 + 8)
                << call.x << ", " << call.y;
        }
    }
}

TEST_F(RewriteTest, NewPalettesRecomposeEightOffsetsRewrittenUnchanged) {
    static constexpr drivers::PaletteTable Repainted = [] {
        drivers::PaletteTable palettes = Colours;
        palettes[Red][2] = 0x123456;
        return palettes;
    }();
    constexpr int Word = 8 * 12;
    for (int k = 0; k < 8; ++k) WriteTile(Word + k, 8, Red);
    Frame();
    surface.calls.clear();
    pacmanhw::UsePalettes(&Repainted);
    for (int k = 0; k < 8; ++k) WriteTile(Word + k, 8, Red);
    Frame();
    EXPECT_EQ(surface.calls.size(), 8u * 64);
    EXPECT_EQ(surface.Pixel(8 * 19 + 7, 8 * 3 + 7), 0x123456u);
    pacmanhw::UsePalettes(&Colours);
}

// HiddenCell's offsets share one cell: a whole word of them rewritten
// unchanged still composes it again where another offset changed it since.
TEST_F(RewriteTest, AWordOfHiddenCellOffsetsRewrittenUnchangedComposesItAgain) {
    for (int slot = 1; slot <= 6; ++slot) PlaceSprite(slot, 0, 0, Red, 100, 100);  // off HiddenCell
    for (int p = 1008; p < 1016; ++p) WriteTile(p, 8, Red);
    WriteTile(1016, 9, Red);
    Frame();
    ASSERT_EQ(Frames.ComposedFrame[224][288], Colours[Red][1]);

    for (int p = 1008; p < 1016; ++p) WriteTile(p, 8, Red);
    pacmanhw::ComposeTiles();
    EXPECT_EQ(Frames.ComposedFrame[224][288], Colours[Red][2]);
}

// The eight cells of a word lie along a row in the plain layout and down a
// column in the board's playfield; either way the tiles come back where a
// sprite was, though all eight were rewritten unchanged.
TEST_F(RewriteTest, ASpriteLeavingEightRewrittenCellsGetsTheirTilesBack) {
    struct Layout {
        const char* what;
        bool downColumns;
        int column, row;  // the cell of offset 112, the first of the eight
    };
    const Layout layouts[] = {{"along a row", false, 0, 4}, {"down a column", true, 3, 4}};
    constexpr int Word = 112;
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        Restart();
        for (int p = 0; l.downColumns && p < 1008; ++p) {
            Tiles.TileColumn[p] = static_cast<std::int16_t>(p / 36);
            Tiles.TileRow[p] = static_cast<std::int16_t>(p % 36);
            Tiles.TileAt[p / 36][p % 36] = static_cast<std::int16_t>(p);
        }
        for (int p = 0; p < 1008; ++p) WriteTile(p, 8, Red);  // every cell composed and shown
        Frame();
        PlaceSprite(3, LeftHalf, 0, Blue, 20, 30);  // columns 20..27, rows 30..45
        Frame();
        ASSERT_EQ(surface.Pixel(24, 32), Colours[Blue][1]);

        for (int k = 0; k < 8; ++k) WriteTile(Word + k, 8, Red);
        PlaceSprite(3, LeftHalf, 0, Blue, 120, 200);
        Frame();
        int wrong = 0;
        for (int k = 0; k < 8; ++k) {
            const int x0 = 8 * (l.column + (l.downColumns ? 0 : k));
            const int y0 = 8 * (l.row + (l.downColumns ? k : 0));
            for (int x = x0; x < x0 + 8; ++x) {
                for (int y = y0; y < y0 + 8; ++y) {
                    wrong += surface.Pixel(x, y) != Colours[Red][2];
                    wrong += Frames.ShownFrame[x][y] != Colours[Red][2];
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Every strip of a tile image in the RomPlane the same byte.
void FillTileImage(int code, std::uint8_t byte) {
    for (int o = 0; o < 16; ++o)
        pacmanhw::RomByte(static_cast<std::uint16_t>(pacmanhw::TileRom + 16 * code + o)) = byte;
}

// A cell composed once follows new tile images and new palettes on the next
// drawn frame, though video RAM is not written again.
TEST_F(RewriteTest, NewTileImagesOrPalettesShowWithoutAWrite) {
    static constexpr drivers::PaletteTable Repainted = [] {
        drivers::PaletteTable palettes = Colours;
        palettes[Red][3] = 0x123456;
        return palettes;
    }();
    struct Case {
        const char* what;
        void (*change)();
        std::uint32_t shown;
    };
    const Case cases[] = {
        {"tile images decoded anew",
         [] {
             FillTileImage(8, 0x0F);  // colour 2 everywhere
             pacmanhw::DecodeTiles();
         },
         Colours[Red][2]},
        {"palettes changed", [] { pacmanhw::UsePalettes(&Repainted); }, 0x123456},
    };
    const int p = Offset(10, 10);  // pixels from (80, 80)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        FillTileImage(8, 0xFF);  // colour 3 everywhere
        pacmanhw::DecodeTiles();
        WriteTile(p, 8, Red);
        Frame();
        ASSERT_EQ(surface.Pixel(80, 80), Colours[Red][3]);
        surface.calls.clear();
        c.change();
        Frame();
        EXPECT_EQ(surface.calls.size(), 64u);
        EXPECT_EQ(surface.Pixel(80, 80), c.shown);
        EXPECT_EQ(surface.Pixel(87, 87), c.shown);
    }
    pacmanhw::UsePalettes(&Colours);
}

TEST(CellAtTest, AnIndexOutsideTheCellTablesStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "the cell indices are checked in debug builds";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<int, int> outside[] = {
        {-1, 0}, {pacmanhw::CellColumns, 0}, {0, -1}, {0, pacmanhw::CellRows}};
    for (const auto& [column, row] : outside) {
        EXPECT_DEATH(pacmanhw::CellAt(Tiles.ShownMatches, column, row), "column >= 0")
            << column << ", " << row;
        EXPECT_DEATH(pacmanhw::CellAt(Tiles.ComposedTile, column, row), "column >= 0")
            << column << ", " << row;
    }
#endif
}

TEST_F(RendererTest, ScanLinesDoubleEachPixelOnEvenRows) {
    pacmanhw::TilePixels[1][0][0] = 2;
    pacmanhw::WriteHandler(0x4000, 1);
    pacmanhw::WriteHandler(0x4400, Red);
    PlaceSprite(2, LastPixel, 0, Blue, 208, 272);  // (15, 15) on (223, 287)
    pacmanhw::ComposeTiles();
    pacmanhw::RedrawScreenScanLines(surface);
    const std::vector<PixelSet> expected = {
        {0, 0, Colours[Red][2]},
        {1, 0, Colours[Red][2]},
        {446, 574, Colours[Blue][1]},
        {447, 574, Colours[Blue][1]},
    };
    EXPECT_EQ(surface.calls, expected);
    EXPECT_EQ(Frames.ShownFrame[0][0], Colours[Red][2]);
    EXPECT_EQ(Frames.ShownFrame[223][287], Colours[Blue][1]);
}

TEST_F(RendererTest, ScanLinesDrawHiddenCellBeyondTheDoubledPicture) {
    pacmanhw::TilePixels[9][7][7] = 1;
    pacmanhw::WriteHandler(0x4000 + 1023, 9);
    pacmanhw::WriteHandler(0x4400 + 1023, Red);
    pacmanhw::ComposeTiles();
    pacmanhw::RedrawScreenScanLines(surface);
    const std::vector<PixelSet> expected = {{462, 590, Colours[Red][1]},
                                            {463, 590, Colours[Red][1]}};
    EXPECT_EQ(surface.calls, expected);
}

}  // namespace
