// Both renderers, judged by the picture they leave on a surface and the rows
// they report drawn: dirty tiles, sprite slots, clipping, mirroring,
// transparency, the first-draw gate, the full redraw, new palettes and tile
// images, and the scan-line doubling.
#include <algorithm>
#include <cstdint>
#include <memory>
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

using pacmanhw::Layout;
using probe::RowsReport;

constexpr const drivers::PaletteTable& Colours = drivers::pacman::Palette;
constexpr int Red = 1;      // palette 1: black, 0xFF0000, 0xFFFFFF, 0x0000FF
constexpr int Blue = 9;     // palette 9: black, 0x0000FF, 0xFF0000, 0x00FFFF
constexpr int Hollow = 25;  // palette 25: colour 3 is black
constexpr int Width = pacmanhw::ScreenWidth, Height = pacmanhw::ScreenHeight;

// Sprite images used by the tests.
constexpr int Solid = 1;       // every pixel index 1
constexpr int Corner = 2;      // only (0, 0), index 1
constexpr int LeftHalf = 3;    // columns 0..7 index 1, the rest 0
constexpr int SolidThree = 4;  // every pixel index 3
constexpr int LastPixel = 5;   // only (15, 15), index 1
constexpr int Ramp = 6;        // row j index j mod 4

// Tile images: 8 fills its cell with index 2, 9 with index 1.
constexpr int TwoTile = 8, OneTile = 9;

// The video-RAM offset shown at a cell, and one that goes to HiddenCell.
int Offset(int column, int row) {
    return Layout.TileAt[column][row];
}
constexpr int HiddenOffset = 1;
static_assert(pacmanhw::CellOfOffset(HiddenOffset).column == pacmanhw::HiddenColumn);

class RendererTest : public BoardTest {
  protected:
    probe::ProbeSurface surface{1, true};  // every report kept

    void SetUp() override { Prepare(); }

    void Prepare() {
        for (int i = 0; i < 16; ++i) {
            for (int j = 0; j < 16; ++j) {
                board.SpritePixels[Solid][i][j] = 1;
                board.SpritePixels[LeftHalf][i][j] = i < 8 ? 1 : 0;
                board.SpritePixels[SolidThree][i][j] = 3;
                board.SpritePixels[Ramp][i][j] = static_cast<std::uint8_t>(j % 4);
            }
        }
        board.SpritePixels[Corner][0][0] = 1;
        board.SpritePixels[LastPixel][15][15] = 1;
        for (auto& column : board.TilePixels[TwoTile]) column.fill(2);
        for (auto& column : board.TilePixels[OneTile]) column.fill(1);
        board.ScreenReady = true;
        surface.Resize(scale_ * Width, scale_ * Height);
        surface.WatchBoard(&board);
        // The palettes send every row to the surface once; the tests start after that.
        Redraw();
        surface.reports.clear();
    }

    // A fresh board and surface, for cases run in a loop.
    void Restart(int scale = 1) {
        *boardObject = *std::make_unique<pacmanhw::Board>();
        board.UsePalettes(&Colours);
        surface = probe::ProbeSurface(scale, true);
        scale_ = scale;
        Prepare();
    }

    void Redraw() {
        scale_ == 1 ? board.RedrawScreen(surface) : board.RedrawScreenScanLines(surface);
    }

    void WriteTile(int offset, int code, int colour) {
        board.WriteHandler(static_cast<std::uint16_t>(0x4000 + offset),
                           static_cast<std::uint8_t>(code));
        board.WriteHandler(static_cast<std::uint16_t>(0x4400 + offset),
                           static_cast<std::uint8_t>(colour));
    }

    // Registers of a sprite slot: left edge x = 239 - h, top edge y = 272 - v.
    void PlaceSprite(int slot, int code, int mirror, int palette, int left, int top) {
        board.RamByte(static_cast<std::uint16_t>(0x4FF0 + 2 * slot)) =
            static_cast<std::uint8_t>(code << 2 | mirror);
        board.RamByte(static_cast<std::uint16_t>(0x4FF1 + 2 * slot)) =
            static_cast<std::uint8_t>(palette);
        board.RamByte(static_cast<std::uint16_t>(0x5060 + 2 * slot)) =
            static_cast<std::uint8_t>(239 - left);
        board.RamByte(static_cast<std::uint16_t>(0x5061 + 2 * slot)) =
            static_cast<std::uint8_t>(272 - top);
    }

    // One drawn frame; the reports it made.
    std::vector<RowsReport> Frame() {
        surface.reports.clear();
        board.ComposeTiles();
        Redraw();
        return surface.reports;
    }

    // Pixels of the rectangle whose colour is not the one given.
    int Wrong(int left, int top, int width, int height, std::uint32_t colour) const {
        int wrong = 0;
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) wrong += surface.Pixel(x, y) != colour;
        }
        return wrong;
    }

    // Pixels of the whole grid not black.
    int Lit() const { return Wrong(0, 0, surface.Width(), surface.Height(), 0); }

    std::vector<std::uint32_t> Grid() const {
        std::vector<std::uint32_t> grid;
        for (int y = 0; y < surface.Height(); ++y) {
            for (int x = 0; x < surface.Width(); ++x) grid.push_back(surface.Pixel(x, y));
        }
        return grid;
    }

    void TearDown() override {
        EXPECT_EQ(surface.OutsidePixels(), 0);
        EXPECT_EQ(surface.ForeignColours(), 0);
        EXPECT_EQ(surface.UnreportedPixels(), 0);
    }

  private:
    int scale_ = 1;
};

TEST_F(RendererTest, ComposedTilesUseTheLowFiveBitsOfTheColourByte) {
    board.TilePixels[7][2][5] = 1;
    board.TilePixels[7][6][1] = 3;
    const int p = Offset(4, 10);                             // pixels from (32, 80)
    WriteTile(p, 7, 0x21);                                   // palette 1
    EXPECT_EQ(Frame(), (std::vector<RowsReport>{{80, 8}}));  // the cell's rows
    EXPECT_EQ(surface.Pixel(32 + 2, 80 + 5), Colours[Red][1]);
    EXPECT_EQ(surface.Pixel(32 + 6, 80 + 1), Colours[Red][3]);
    EXPECT_EQ(Lit(), 2);
    EXPECT_FALSE(board.Tiles.TileDirty[p]);
    EXPECT_EQ(board.ShownColour(38, 81), Colours[Red][3]);
}

TEST_F(RendererTest, ATileRomByteReachesItsScreenPixel) {
    board.RomByte(0x4000 + 16 * 5) = 0x01;  // tile 5: index 2 at its bottom-right pixel
    board.DecodeTiles();
    WriteTile(Offset(3, 4), 5, Blue);
    Frame();
    EXPECT_EQ(surface.Pixel(3 * 8 + 7, 4 * 8 + 7), Colours[Blue][2]);
    EXPECT_EQ(Lit(), 1);
}

TEST_F(RendererTest, NothingIsComposedDrawnOrClearedBeforeTheScreenIsReady) {
    board.ScreenReady = false;
    const int p = Offset(5, 5);  // pixels from (40, 40)
    board.TilePixels[1][0][0] = 2;
    WriteTile(p, 1, Red);
    PlaceSprite(3, Solid, 0, Red, 60, 60);
    surface.PSet(100, 100, Colours[Blue][1]);  // a pixel no frame has drawn
    EXPECT_TRUE(Frame().empty());
    board.RedrawScreenScanLines(surface);
    EXPECT_TRUE(surface.reports.empty());
    EXPECT_TRUE(board.Tiles.TileDirty[p]);
    EXPECT_EQ(Lit(), 1);

    board.ScreenReady = true;
    Frame();
    EXPECT_EQ(surface.Pixel(40, 40), Colours[Red][2]);
    EXPECT_EQ(surface.Pixel(60, 60), Colours[Red][1]);
    EXPECT_EQ(surface.Pixel(100, 100), Colours[Blue][1]);
    EXPECT_FALSE(board.Tiles.TileDirty[p]);
}

// HiddenCell lies outside the screen: the offsets that map there are taken
// off the dirty list and never reach the picture, at either scale.
TEST_F(RendererTest, HiddenCellNeverReachesThePicture) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        Restart(scale);
        for (int p = 0; p < pacmanhw::VideoOffsets; ++p) {
            if (pacmanhw::CellOfOffset(p).column == pacmanhw::HiddenColumn) WriteTile(p, 9, Red);
        }
        Frame();
        EXPECT_EQ(Lit(), 0);
        EXPECT_FALSE(board.Tiles.TileDirty[HiddenOffset]);
    }
}

TEST_F(RendererTest, RewritingATileWithTheSameValuesReachesNoRow) {
    board.TilePixels[4][3][3] = 2;
    WriteTile(100, 4, Blue);
    ASSERT_EQ(Frame().size(), 1u);
    const std::vector<std::uint32_t> before = Grid();
    WriteTile(100, 4, Blue);
    ASSERT_TRUE(board.Tiles.TileDirty[100]);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Grid(), before);
    EXPECT_FALSE(board.Tiles.TileDirty[100]);
}

// After a display switch the cleared surface gets the whole picture back,
// every row of it reported, black ones included.
TEST_F(RendererTest, ForceFullRedrawRepaintsEveryRow) {
    // Tile 6: a diagonal of index 1 and one pixel of index 2; the rest black.
    for (int k = 0; k < 8; ++k) board.TilePixels[6][k][k] = 1;
    board.TilePixels[6][7][0] = 2;
    for (int p = 0; p < pacmanhw::VideoOffsets; ++p) WriteTile(p, 6, Red);
    PlaceSprite(2, Solid, 0, Blue, 100, 100);
    Frame();
    const std::vector<std::uint32_t> picture = Grid();
    EXPECT_EQ(Wrong(100, 100, 16, 16, Colours[Blue][1]), 0);
    EXPECT_EQ(surface.Pixel(0, 0), Colours[Red][1]);

    surface.Clear();
    ASSERT_TRUE(Frame().empty());  // nothing changed
    board.ForceFullRedraw();
    EXPECT_EQ(Frame(), (std::vector<RowsReport>{{0, Height}}));
    EXPECT_EQ(Grid(), picture);
    EXPECT_EQ(surface.Pixel(8 * 27 + 7, 8 * 35), Colours[Red][2]);
}

// The display switch composes every cell from video RAM again, those no write
// has reached too, as it always did.
TEST_F(RendererTest, ForceFullRedrawComposesCellsNoWriteReached) {
    board.RamByte(static_cast<std::uint16_t>(0x4000 + Offset(3, 3))) = OneTile;
    board.RamByte(static_cast<std::uint16_t>(0x4400 + Offset(3, 3))) = Red;
    Frame();
    EXPECT_EQ(Lit(), 0);
    board.ForceFullRedraw();
    Frame();
    EXPECT_EQ(Wrong(24, 24, 8, 8, Colours[Red][1]), 0);
    EXPECT_EQ(Lit(), 64);
}

// A pixel no tile was composed over stays black, though index 0 of palette 0
// (what zeroed video RAM would give) holds a colour.
TEST_F(RendererTest, PixelsNeverComposedShowBlackInAnyPalettes) {
    static constexpr drivers::PaletteTable Lit0 = [] {
        drivers::PaletteTable palettes = Colours;
        palettes[0][0] = 0x00FF00;
        return palettes;
    }();
    board.UsePalettes(&Lit0);
    WriteTile(Offset(6, 6), 0, 0);  // tile 0, all index 0: composed green
    Frame();
    EXPECT_EQ(Wrong(48, 48, 8, 8, 0x00FF00), 0);
    EXPECT_EQ(Lit(), 64);
    EXPECT_EQ(board.ShownColour(0, 0), 0u);
}

TEST_F(RendererTest, SpritesClipAtTheLeftAndRightEdges) {
    struct Case {
        int h;              // horizontal byte
        int firstX, lastX;  // drawn columns; firstX > lastX: none
    };
    const Case cases[] = {
        {239, 1, 15}, {240, 1, 14}, {253, 1, 1},    {254, 1, 0},     {255, 1, 0},
        {0, 1, 0},    {15, 1, 0},   {16, 223, 223}, {100, 139, 154},
    };
    constexpr int top = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "horizontal byte " << c.h);
        Restart();
        PlaceSprite(4, Solid, 0, Red, 239 - c.h, top);
        Frame();
        const int columns = c.firstX <= c.lastX ? c.lastX - c.firstX + 1 : 0;
        EXPECT_EQ(Lit(), 16 * columns);
        if (columns > 0) {
            EXPECT_EQ(Wrong(c.firstX, top, columns, 16, Colours[Red][1]), 0);
        }
        EXPECT_EQ(surface.Pixel(0, top), 0u);
    }
}

TEST_F(RendererTest, SpritesStayInsideColumns1To223AndRows17To287) {
    PlaceSprite(1, Solid, 0, Red, 0, 272);        // top-left corner at x 0
    PlaceSprite(2, LastPixel, 0, Red, 208, 272);  // (15, 15) lands on (223, 287)
    PlaceSprite(3, Solid, 0, Blue, 50, 272 - 255);
    Frame();
    EXPECT_EQ(surface.Pixel(223, 287), Colours[Red][1]);
    EXPECT_EQ(Wrong(1, 272, 15, 16, Colours[Red][1]), 0);
    EXPECT_EQ(Wrong(50, 17, 16, 16, Colours[Blue][1]), 0);
    EXPECT_EQ(Lit(), 15 * 16 + 1 + 256);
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
        EXPECT_EQ(Frame(), (std::vector<RowsReport>{{c.y, 1}}));
        EXPECT_EQ(surface.Pixel(c.x, c.y), Colours[Blue][1]);
        EXPECT_EQ(Lit(), 1);
    }
}

TEST_F(RendererTest, LowerSlotsAreDrawnOverHigherOnes) {
    PlaceSprite(5, Solid, 0, Blue, 80, 90);
    PlaceSprite(2, LeftHalf, 0, Red, 80, 90);
    Frame();
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t expected = i < 8 ? Colours[Red][1] : Colours[Blue][1];
        EXPECT_EQ(surface.Pixel(80 + i, 97), expected) << "column " << i;
    }
    EXPECT_EQ(board.ShownColour(80, 90), Colours[Red][1]);
}

TEST_F(RendererTest, SlotsZeroAndSevenAreNeverDrawn) {
    PlaceSprite(0, Solid, 0, Red, 40, 40);
    PlaceSprite(7, Solid, 0, Red, 120, 120);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Lit(), 0);
}

TEST_F(RendererTest, TransparencyFollowsTheResultingColour) {
    constexpr int Yellow = 22;  // colour 1 is 0xFFFF00, unlike any colour drawn over it
    struct Case {
        const char* what;
        int code, palette, below;
        std::uint32_t atCorner, atMiddle;
    };
    const Case cases[] = {
        {"index 3 of a palette holding a colour there", SolidThree, Red, Yellow, Colours[Red][3],
         Colours[Red][3]},
        {"index 3 of a palette holding black there", SolidThree, Hollow, Yellow, Colours[Yellow][1],
         Colours[Yellow][1]},
        {"index 0 (black in every palette)", Corner, Red, Yellow, Colours[Red][1],
         Colours[Yellow][1]},
        {"palette 0, black throughout", Solid, 0, Yellow, Colours[Yellow][1], Colours[Yellow][1]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        PlaceSprite(6, Solid, 0, c.below, 30, 30);  // the layer below
        PlaceSprite(1, c.code, 0, c.palette, 30, 30);
        Frame();
        EXPECT_EQ(surface.Pixel(30, 30), c.atCorner);
        EXPECT_EQ(surface.Pixel(45, 45), c.atMiddle);
        EXPECT_EQ(Lit(), 256);
    }
}

TEST_F(RendererTest, EveryIndexButZeroIsDrawn) {
    PlaceSprite(2, Ramp, 0, Red, 100, 120);
    Frame();
    for (int j = 0; j < 16; ++j) {
        SCOPED_TRACE(testing::Message() << "image row " << j);
        EXPECT_EQ(Wrong(100, 120 + j, 16, 1, Colours[Red][j % 4]), 0);
    }
    EXPECT_EQ(Lit(), 16 * 12);
}

// A palette may hold a colour at index 0: the pixels of index 0 then show.
TEST_F(RendererTest, IndexZeroShowsWhereItsPaletteHoldsAColour) {
    static constexpr drivers::PaletteTable Lit0 = [] {
        drivers::PaletteTable palettes = Colours;
        palettes[Red][0] = 0x00FF00;
        return palettes;
    }();
    board.UsePalettes(&Lit0);
    PlaceSprite(4, Corner, 1, Red, 50, 60);  // upside down: image row j at y = 75 - j
    Frame();
    EXPECT_EQ(surface.Pixel(50, 75), Colours[Red][1]);
    EXPECT_EQ(Wrong(50, 60, 16, 16, 0x00FF00), 1);
    EXPECT_EQ(Lit(), 256);
}

// A sprite moved one pixel: the tile layer comes back where it was, and only
// the rows the sprite covers reach the surface.
TEST_F(RendererTest, AMovedSpriteLeavesTheTilesBehind) {
    WriteTile(Offset(7, 7), TwoTile, Blue);  // pixels 56..63
    PlaceSprite(3, LeftHalf, 0, Red, 54, 60);
    Frame();
    Frame();  // the cells under the sprite composed from video RAM
    ASSERT_EQ(Wrong(54, 60, 8, 16, Colours[Red][1]), 0);
    PlaceSprite(3, LeftHalf, 0, Red, 55, 60);
    EXPECT_EQ(Frame(), (std::vector<RowsReport>{{60, 16}}));
    EXPECT_EQ(Wrong(55, 60, 8, 16, Colours[Red][1]), 0);
    EXPECT_EQ(surface.Pixel(54, 60), 0u);
    EXPECT_EQ(Wrong(63, 60, 1, 4, Colours[Blue][2]), 0);
    EXPECT_EQ(Lit(), 8 * 16 + 64 - 7 * 4);  // the sprite covers 7 x 4 of the cell
}

// A cell no write has reached is composed from video RAM once a sprite has
// been over it, as the picture always had it.
TEST_F(RendererTest, ASpriteLeavesTheCellsUnderItComposed) {
    board.RamByte(static_cast<std::uint16_t>(0x4000 + Offset(12, 12))) = OneTile;
    board.RamByte(static_cast<std::uint16_t>(0x4400 + Offset(12, 12))) = Blue;
    PlaceSprite(1, 0, 0, Red, 90, 90);  // image 0 is black: nothing drawn
    Frame();
    EXPECT_EQ(Lit(), 0);
    PlaceSprite(1, 0, 0, Red, 200, 200);
    Frame();
    EXPECT_EQ(Wrong(96, 96, 8, 8, Colours[Blue][1]), 0);
    EXPECT_EQ(Lit(), 64);
}

// A surface whose rows are Padding pixels longer than its grid and that
// wants an alpha filler or-ed into every colour.
class PaddedSurface final : public platform::PictureSurface {
  public:
    static constexpr int Padding = 3;
    static constexpr std::uint32_t Filler = 0xFF000000;

    void Clear() override { std::fill(pixels_.begin(), pixels_.end(), 0u); }
    void Resize(int width, int height) override {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<std::size_t>((width + Padding) * height), 0u);
    }
    void Place(const platform::Placement&) override {}
    void Show() override {}
    void Hide() override {}
    bool Visible() const override { return true; }
    platform::PixelBuffer Buffer() override {
        return {pixels_.data(), width_, height_, width_ + Padding, Filler};
    }
    std::uint32_t Stored(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y * (width_ + Padding) + x)];
    }

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Frame f of a scene: tiles, one on HiddenCell, and sprites mirrored, at
// both edges and moving.
void PlayScene(pacmanhw::Board& board, int f) {
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j)
            board.TilePixels[7][i][j] = static_cast<std::uint8_t>((i + j) % 4);
    }
    for (int p : {0, 29, 500, 1007, 1010, int{Layout.TileAt[27][35]}, int{Layout.TileAt[0][0]}}) {
        board.WriteHandler(static_cast<std::uint16_t>(0x4000 + p), f < 3 ? 7 : 0);
        board.WriteHandler(static_cast<std::uint16_t>(0x4400 + p),
                           static_cast<std::uint8_t>(Red + f % 2));
    }
    const auto place = [&board](int slot, int code, int mirror, int palette, int left, int top) {
        board.RamByte(static_cast<std::uint16_t>(0x4FF0 + 2 * slot)) =
            static_cast<std::uint8_t>(code << 2 | mirror);
        board.RamByte(static_cast<std::uint16_t>(0x4FF1 + 2 * slot)) =
            static_cast<std::uint8_t>(palette);
        board.RamByte(static_cast<std::uint16_t>(0x5060 + 2 * slot)) =
            static_cast<std::uint8_t>(239 - left);
        board.RamByte(static_cast<std::uint16_t>(0x5061 + 2 * slot)) =
            static_cast<std::uint8_t>(272 - top);
    };
    place(1, Ramp, 3, Red, -6 + f, 20 + 2 * f);
    place(2, SolidThree, 0, Hollow, 214 - f, 272 - f);
    place(3, LeftHalf, 1, Blue, 4 + 3 * f, 21 + 3 * f);
    place(4, Ramp, 2, Blue, 7 + 3 * f, 30);
}

// Every frame of the scene at 1:1, with scan lines, on a grid smaller than
// the picture and on a padded grid with a filler: each the 1:1 picture, each
// emulated pixel doubled on even rows with scan lines, odd rows black, cut at
// the grid, the filler on every pixel, the padding and margins untouched and
// every changed row reported.
TEST_F(RendererTest, EveryGridShowsTheSamePicture) {
    constexpr int SceneFrames = 6;
    std::vector<std::vector<std::uint32_t>> expected;
    Restart();
    for (int f = 0; f < SceneFrames; ++f) {
        PlayScene(board, f);
        Frame();
        expected.push_back(Grid());
        EXPECT_EQ(surface.UnreportedPixels(), 0) << "frame " << f;
    }
    EXPECT_GT(Lit(), 0);
    const auto at = [&](int f, int x, int y) {
        return expected[static_cast<std::size_t>(f)][static_cast<std::size_t>(y * Width + x)];
    };

    struct Mode {
        const char* what;
        int scale, width, height;
    };
    for (const Mode& m : {Mode{"scan lines", 2, 2 * Width, 2 * Height},
                          Mode{"a grid smaller than the picture", 1, 100, 120},
                          Mode{"scan lines on a smaller grid", 2, 301, 333}}) {
        SCOPED_TRACE(m.what);
        Restart(m.scale);
        surface.Resize(m.width, m.height);
        board.ForceFullRedraw();  // a new grid, as the display layout makes it
        for (int f = 0; f < SceneFrames; ++f) {
            PlayScene(board, f);
            Frame();
            int wrong = 0;
            for (int y = 0; y < m.height; ++y) {
                for (int x = 0; x < m.width; ++x) {
                    const bool lit = y % m.scale == 0;
                    wrong += surface.Pixel(x, y) != (lit ? at(f, x / m.scale, y / m.scale) : 0);
                }
            }
            EXPECT_EQ(wrong, 0) << "frame " << f;
            EXPECT_EQ(surface.UnreportedPixels(), 0) << "frame " << f;
            EXPECT_EQ(surface.OutsidePixels(), 0) << "frame " << f;
        }
    }

    Restart();
    PaddedSurface padded;
    padded.Resize(Width, Height);
    for (int f = 0; f < SceneFrames; ++f) {
        PlayScene(board, f);
        board.ComposeTiles();
        board.RedrawScreen(padded);
        int wrong = 0, padding = 0;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const std::uint32_t stored = padded.Stored(x, y);
                // Pixels never drawn keep the cleared 0.
                wrong += stored != 0 && stored != (at(f, x, y) | PaddedSurface::Filler);
                wrong += stored == 0 && at(f, x, y) != 0;
            }
            for (int k = 0; k < PaddedSurface::Padding; ++k)
                padding += padded.Stored(Width + k, y) != 0;
        }
        EXPECT_EQ(wrong, 0) << "frame " << f;
        EXPECT_EQ(padding, 0) << "frame " << f;
    }
}

using RewriteTest = RendererTest;

TEST_F(RewriteTest, ARewrittenCellChangesOnlyWithItsCodeOrPalette) {
    struct Case {
        const char* what;
        int code, colour;
        bool drawn;
        std::uint32_t shown;
    };
    const Case cases[] = {
        {"the same code and colour", TwoTile, Red, false, Colours[Red][2]},
        {"a new code", OneTile, Red, true, Colours[Red][1]},
        {"the same code in a new palette", TwoTile, Blue, true, Colours[Blue][2]},
        {"only colour bits 5-7 changed", TwoTile, Red | 0xE0, false, Colours[Red][2]},
    };
    const int p = Offset(10, 10);  // pixels from (80, 80)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        WriteTile(p, TwoTile, Red);
        Frame();
        WriteTile(p, c.code, c.colour);
        const std::vector<RowsReport> reports = Frame();
        const std::vector<RowsReport> cellRows{{80, 8}};
        EXPECT_EQ(reports, c.drawn ? cellRows : std::vector<RowsReport>());
        EXPECT_EQ(Wrong(80, 80, 8, 8, c.shown), 0);
        EXPECT_EQ(Lit(), 64);
    }
}

TEST_F(RewriteTest, ASpriteLeavingAnUnchangedCellGetsTheTileBack) {
    const int p = Offset(10, 10);  // pixels 80..87, 80..87
    WriteTile(p, TwoTile, Red);
    Frame();
    WriteTile(p, TwoTile, Red);  // rewritten unchanged, as games do every frame
    ASSERT_TRUE(Frame().empty());

    // Columns 84..91, rows 85..100: 4 x 3 of its pixels fall in the cell.
    PlaceSprite(3, LeftHalf, 0, Blue, 84, 85);
    Frame();
    ASSERT_EQ(Wrong(84, 85, 4, 3, Colours[Blue][1]), 0);

    WriteTile(p, TwoTile, Red);
    PlaceSprite(3, LeftHalf, 0, Blue, 120, 120);
    Frame();
    EXPECT_EQ(Wrong(80, 80, 8, 8, Colours[Red][2]), 0);
    EXPECT_EQ(Wrong(120, 120, 8, 16, Colours[Blue][1]), 0);
    EXPECT_EQ(Lit(), 64 + 8 * 16);
}

// Games rewrite whole runs of video RAM unchanged: only the cell whose bytes
// changed reaches the picture.
TEST_F(RewriteTest, CellsRewrittenTogetherChangeOnlyWhereTheirBytesDid) {
    struct Case {
        const char* what;
        int at, code, colour;  // the one offset of the eight written differently
        bool drawn;
    };
    const Case cases[] = {
        {"all eight unchanged", 0, TwoTile, Red, false},
        {"a new code at the sixth", 5, OneTile, Red, true},
        {"a new palette at the third", 2, TwoTile, Blue, true},
        {"only colour bits 5-7 changed at the last", 7, TwoTile, Red | 0xE0, false},
    };
    constexpr int Word = 8 * 12;  // offsets 96..103: column 26, rows 2..9
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        for (int k = 0; k < 8; ++k) WriteTile(Word + k, TwoTile, Red);
        Frame();
        const std::vector<std::uint32_t> before = Grid();
        for (int k = 0; k < 8; ++k) {
            WriteTile(Word + k, k == c.at ? c.code : TwoTile, k == c.at ? c.colour : Red);
        }
        const std::vector<RowsReport> reports = Frame();
        const int column = Layout.TileColumn[Word + c.at], row = Layout.TileRow[Word + c.at];
        const std::vector<RowsReport> cellRows{{8 * row, 8}};
        EXPECT_EQ(reports, c.drawn ? cellRows : std::vector<RowsReport>());
        int changed = 0, outsideCell = 0;
        const std::vector<std::uint32_t> after = Grid();
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const bool differs = after[static_cast<std::size_t>(y * Width + x)] !=
                                     before[static_cast<std::size_t>(y * Width + x)];
                changed += differs;
                outsideCell += differs && (x / 8 != column || y / 8 != row);
            }
        }
        EXPECT_EQ(changed, c.drawn ? 64 : 0);
        EXPECT_EQ(outsideCell, 0);
    }
}

// Every strip of a tile image in the RomPlane the same byte.
void FillTileImage(pacmanhw::Board& board, int code, std::uint8_t byte) {
    for (int o = 0; o < 16; ++o)
        board.RomByte(static_cast<std::uint16_t>(pacmanhw::TileRom + 16 * code + o)) = byte;
}

// A cell composed once follows new tile images and new palettes on the next
// drawn frame, though video RAM is not written again; new palettes send every
// row to the surface, new tile images the rows of the cells composed.
TEST_F(RewriteTest, NewTileImagesOrPalettesShowWithoutAWrite) {
    static constexpr drivers::PaletteTable Repainted = [] {
        drivers::PaletteTable palettes = Colours;
        palettes[Red][3] = 0x123456;
        return palettes;
    }();
    struct Case {
        const char* what;
        void (*change)(pacmanhw::Board&);
        std::uint32_t shown;
        std::vector<RowsReport> reports;
    };
    const Case cases[] = {
        {"tile images decoded anew",
         [](pacmanhw::Board& b) {
             FillTileImage(b, TwoTile, 0x0F);  // colour 2 everywhere
             b.DecodeTiles();
         },
         Colours[Red][2],
         {{80, 8}}},
        {"palettes changed",
         [](pacmanhw::Board& b) { b.UsePalettes(&Repainted); },
         0x123456,
         {{0, Height}}},
    };
    const int p = Offset(10, 10);  // pixels from (80, 80)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        FillTileImage(board, TwoTile, 0xFF);  // colour 3 everywhere
        board.DecodeTiles();
        WriteTile(p, TwoTile, Red);
        Frame();
        ASSERT_EQ(surface.Pixel(80, 80), Colours[Red][3]);
        c.change(board);
        EXPECT_EQ(Frame(), c.reports);
        EXPECT_EQ(Wrong(80, 80, 8, 8, c.shown), 0);
        EXPECT_EQ(Lit(), 64);
        EXPECT_EQ(board.ShownColour(87, 87), c.shown);
    }
}

TEST_F(RendererTest, ScanLinesDoubleEachPixelOnEvenRows) {
    Restart(2);
    board.TilePixels[1][0][0] = 2;
    WriteTile(Offset(0, 0), 1, Red);
    PlaceSprite(2, LastPixel, 0, Blue, 208, 272);  // (15, 15) on (223, 287)
    // The rows of the cell, and of the sprite's one pixel.
    EXPECT_EQ(Frame(), (std::vector<RowsReport>{{0, 16}, {574, 2}}));
    EXPECT_EQ(surface.Pixel(0, 0), Colours[Red][2]);
    EXPECT_EQ(surface.Pixel(1, 0), Colours[Red][2]);
    EXPECT_EQ(surface.Pixel(446, 574), Colours[Blue][1]);
    EXPECT_EQ(surface.Pixel(447, 574), Colours[Blue][1]);
    EXPECT_EQ(Lit(), 4);
    EXPECT_EQ(board.ShownColour(0, 0), Colours[Red][2]);
    EXPECT_EQ(board.ShownColour(223, 287), Colours[Blue][1]);
}

}  // namespace
