// The picture as index bytes: ComposeTiles brings the tile layer up to date
// for the dirty tiles; a drawn frame builds each row that may have changed
// from the tile layer and the six sprites over it, and converts to colours
// only the rows that differ from those last shown.
#include "hardware/screen_renderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace pacmanhw {

namespace {

// One sprite slot as its registers give it, with the screen columns it may
// draw on: screen column 0 never receives sprite pixels.
struct Sprite {
    int Code, Palette;
    bool MirrorY, MirrorX;
    int Left, Top;     // -16..239 and 17..272, from 8-bit registers
    int First, Last;   // screen columns First .. Last - 1 lie in 1..223
    unsigned Showing;  // bit i set where colour index i is not black
};

// Slots 1..6, from slot 6 down: a lower slot ends up over a higher one;
// slots 0 and 7 are not shown.
constexpr int Slots = 6;
using Sprites = std::array<Sprite, Slots>;
using SpriteRegisters = std::array<std::uint32_t, Slots>;

// Attribute, palette, horizontal and vertical byte of each slot, low byte first.
SpriteRegisters ReadRegisters(Board& board) {
    SpriteRegisters registers{};
    for (int slot = 6; slot >= 1; --slot) {
        const auto attributes = static_cast<std::uint16_t>(SpriteAttributes + 2 * slot);
        const auto coordinates = static_cast<std::uint16_t>(SpriteCoordinates + 2 * slot);
        registers[static_cast<std::size_t>(6 - slot)] =
            board.RamByte(attributes) |
            board.RamByte(static_cast<std::uint16_t>(attributes + 1)) << 8 |
            board.RamByte(coordinates) << 16 |
            static_cast<std::uint32_t>(board.RamByte(static_cast<std::uint16_t>(coordinates + 1)))
                << 24;
    }
    return registers;
}

Sprite Decode(std::uint32_t registers, const Board& board) {
    const unsigned attribute = registers & 0xFF;
    Sprite sprite{};
    sprite.Code = static_cast<int>(attribute >> 2);
    sprite.Palette = static_cast<int>(registers >> 8 & 0x1F);
    sprite.MirrorY = (attribute & 1) != 0;
    sprite.MirrorX = (attribute & 2) != 0;
    sprite.Left = 239 - static_cast<int>(registers >> 16 & 0xFF);
    sprite.Top = 272 - static_cast<int>(registers >> 24);
    sprite.First = std::max(sprite.Left, 1);
    sprite.Last = std::min(sprite.Left + 16, ScreenWidth);
    for (int index = 0; index < 4; ++index) {
        const bool lit = board.Frames.Colours[PaletteIndex(sprite.Palette, index)] != 0;
        sprite.Showing |= static_cast<unsigned>(lit) << index;
    }
    return sprite;
}

// The rows and columns of a sprite that may show a pixel.
void MarkSprite(Board& board, const Sprite& sprite) {
    if (sprite.First >= sprite.Last || sprite.Showing == 0) return;
    for (int y = sprite.Top; y < sprite.Top + 16; ++y)
        board.Frames.MarkPending(y, sprite.First, sprite.Last);
}

// The sprites of this frame; where a slot's registers changed since the last
// drawn frame, the rows it covered then and covers now are pending.
Sprites ReadSprites(Board& board) {
    const SpriteRegisters registers = ReadRegisters(board);
    Sprites sprites{};
    for (std::size_t k = 0; k < registers.size(); ++k) {
        sprites[k] = Decode(registers[k], board);
        std::uint32_t& shown = board.Frames.ShownSprites[k];
        if (registers[k] == shown) continue;
        MarkSprite(board, Decode(shown, board));
        MarkSprite(board, sprites[k]);
        shown = registers[k];
    }
    return sprites;
}

// The given groups of row y of the picture: the tile layer, and each
// sprite's image row over it where its colour is not black. A sprite's
// pixels may land in other groups too; only the groups given count.
void BuildGroups(const Board& board, const Sprites& sprites, int y, std::uint32_t groups,
                 IndexRow& row) {
    const IndexRow& tiles = board.Frames.TileLayer[y];
    for (std::uint32_t left = groups; left != 0; left &= left - 1) {
        const int x = 8 * std::countr_zero(left);
        std::memcpy(row.data() + x, tiles.data() + x, 8);
    }
    for (const Sprite& sprite : sprites) {
        const int r = y - sprite.Top;
        if (r < 0 || r >= 16 || sprite.First >= sprite.Last) continue;
        const int j = sprite.MirrorY ? 15 - r : r;
        // Image column i of the first column drawn, then one column on or back
        // per screen column; the sprite's fields in locals, as stores to the
        // row may alias them.
        const int i =
            sprite.MirrorX ? 15 - (sprite.First - sprite.Left) : sprite.First - sprite.Left;
        const std::uint8_t* pixel = &board.SpritePixels[sprite.Code][i][j];
        const std::ptrdiff_t step = sprite.MirrorX ? -16 : 16;
        const unsigned showing = sprite.Showing;
        const auto base = PaletteIndex(sprite.Palette, 0);
        for (int x = sprite.First; x < sprite.Last; ++x, pixel += step) {
            const std::uint8_t index = *pixel, below = row[x];
            row[x] = (showing >> index & 1) != 0 ? static_cast<std::uint8_t>(base | index) : below;
        }
    }
}

// The 3 x 3 cells under a sprite are composed from video RAM on the next drawn
// frame where they are not composed yet, as they always have been: a cell no
// write has reached yet shows its tile once a sprite has passed over it.
void FlagCellsUnder(Board& board, const Sprites& sprites) {
    for (const Sprite& sprite : sprites) {
        const int column = std::min(std::max(sprite.Left, 0) / 8, HiddenColumn);
        const int row = std::min(sprite.Top / 8, HiddenRow);
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                const int offset = Layout.TileAt[column + a][row + b];
                if (board.Tiles.ComposedKeys[offset] == 0) board.Tiles.TileDirty[offset] = true;
            }
        }
    }
}

// Eight pixels of a row as one word.
std::uint64_t Eight(const IndexRow& row, int x) {
    std::uint64_t eight;
    std::memcpy(&eight, row.data() + x, sizeof eight);
    return eight;
}

// Pixels x .. x + 7 of a row on the surface, each Scale pixels wide, cut at
// the grid's width.
template <int Scale>
void ConvertEight(const IndexRow& row, int x, const std::uint32_t* colours,
                  const platform::PixelBuffer& buffer, std::uint32_t* out) {
    if (Scale * (x + 8) <= buffer.width) {
        for (int k = 0; k < 8 * Scale; ++k)
            out[Scale * x + k] = colours[row[x + k / Scale]] | buffer.filler;
        return;
    }
    for (int k = Scale * x; k < buffer.width; ++k) out[k] = colours[row[k / Scale]] | buffer.filler;
}

// Builds row y's pending groups and takes those that differ from the row
// shown into Shown and, where the row lies on the grid, onto the surface;
// whether any did.
template <int Scale>
bool ShowRow(Board& board, const Sprites& sprites, int y, const platform::PixelBuffer& buffer) {
    const std::uint32_t groups = board.Frames.Pending[y];
    board.Frames.Pending[y] = 0;
    IndexRow picture;
    BuildGroups(board, sprites, y, groups, picture);
    IndexRow& shown = board.Frames.Shown[y];
    const bool onGrid = Scale * y < buffer.height;
    std::uint32_t* out = buffer.pixels + Scale * y * buffer.stride;
    bool changed = false;
    for (std::uint32_t left = groups; left != 0; left &= left - 1) {
        const int x = 8 * std::countr_zero(left);
        if (Eight(picture, x) == Eight(shown, x)) continue;
        changed = true;
        std::memcpy(shown.data() + x, picture.data() + x, 8);
        if (onGrid) ConvertEight<Scale>(picture, x, board.Frames.Colours.data(), buffer, out);
    }
    return changed && onGrid;
}

// The pending rows, each changed run of them reported at once.
template <int Scale>
void ShowPendingRows(Board& board, platform::PictureSurface& surface) {
    const Sprites sprites = ReadSprites(board);
    const platform::PixelBuffer buffer = surface.Buffer();
    int runStart = -1;
    for (int y = 0; y <= ScreenHeight; ++y) {
        const bool changed = y < ScreenHeight && board.Frames.Pending[y] != 0 &&
                             ShowRow<Scale>(board, sprites, y, buffer);
        if (changed && runStart < 0) runStart = y;
        if (!changed && runStart >= 0) {
            surface.RowsDrawn(Scale * runStart,
                              std::min(Scale * y, buffer.height) - Scale * runStart);
            runStart = -1;
        }
    }
    FlagCellsUnder(board, sprites);
}

}  // namespace

// A cell outside the screen (HiddenCell) is not composed, nor one that holds
// the code and palette it was composed from.
void Board::ComposeTiles() {
    if (!ScreenReady) return;
    static_assert(sizeof(bool) == 1 && VideoOffsets % 8 == 0);
    for (int word = 0; word < VideoOffsets; word += 8) {
        std::uint64_t eight;  // eight clean offsets passed at once: most are clean
        std::memcpy(&eight, Tiles.TileDirty.data() + word, sizeof eight);
        for (int p = word; eight != 0 && p < word + 8; ++p) {
            if (!Tiles.TileDirty[p]) continue;
            Tiles.TileDirty[p] = false;
            const int column = Layout.TileColumn[p], row = Layout.TileRow[p];
            if (column == HiddenColumn) continue;
            const std::uint8_t code = RamByte(static_cast<std::uint16_t>(VideoRam + p));
            const int palette = RamByte(static_cast<std::uint16_t>(ColourRam + p)) & 0x1F;
            const std::uint16_t key = ComposedKey(code, palette);
            if (Tiles.ComposedKeys[p] == key) continue;
            Tiles.ComposedKeys[p] = key;
            const auto& image = TilePixels[code];
            for (int j = 0; j < 8; ++j) {
                std::uint8_t* pixels = &Frames.TileLayer[8 * row + j][8 * column];
                for (int i = 0; i < 8; ++i) pixels[i] = PaletteIndex(palette, image[i][j]);
                Frames.MarkPending(8 * row + j, 8 * column, 8 * column + 8);
            }
        }
    }
}

void Board::DrawPicture(platform::PictureSurface& surface, int scale) {
    if (scale == 1)
        ShowPendingRows<1>(*this, surface);
    else
        ShowPendingRows<2>(*this, surface);
}

void Board::RedrawScreen(platform::PictureSurface& surface) {
    if (ScreenReady) DrawPicture(surface, 1);
}

// Every cell is composed again from video RAM, as the display switch always did.
void Board::ForceFullRedraw() {
    Tiles.TileDirty.fill(true);
    for (IndexRow& row : Frames.Shown) row.fill(NotShown);
    Frames.MarkAllPending();
}

std::uint32_t Board::ShownColour(int x, int y) const {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return 0;
    return Frames.Colours[Frames.Shown[y][x]];
}

}  // namespace pacmanhw
