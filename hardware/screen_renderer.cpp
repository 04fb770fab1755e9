// The picture as index bytes: ComposeTiles brings the tile layer up to date
// for the dirty tiles; a drawn frame copies it, draws the six sprites over it,
// and converts to colours only the rows that differ from those last shown.
#include "hardware/screen_renderer.h"

#include <algorithm>
#include <cstring>

namespace pacmanhw {

namespace {

// The registers of one sprite slot, as read from the RamPlane.
struct Sprite {
    int Code, Palette;
    bool MirrorY, MirrorX;
    int Left, Top;  // -16..239 and 17..272, from 8-bit registers
};

Sprite ReadSprite(Board& board, int slot) {
    const auto attributes = static_cast<std::uint16_t>(SpriteAttributes + 2 * slot);
    const auto coordinates = static_cast<std::uint16_t>(SpriteCoordinates + 2 * slot);
    const std::uint8_t attribute = board.RamByte(attributes);
    return {attribute >> 2,
            board.RamByte(static_cast<std::uint16_t>(attributes + 1)) & 0x1F,
            (attribute & 1) != 0,
            (attribute & 2) != 0,
            239 - board.RamByte(coordinates),
            272 - board.RamByte(static_cast<std::uint16_t>(coordinates + 1))};
}

// A sprite pixel shows where its colour is not black. Screen column 0 never
// receives sprite pixels; the rows lie in 17..287.
void DrawSprite(Board& board, const Sprite& sprite) {
    const auto& image = board.SpritePixels[sprite.Code];
    const auto& colours = board.Frames.Colours;
    for (int i = 0; i < 16; ++i) {
        const int x = sprite.Left + (sprite.MirrorX ? 15 - i : i);
        if (x < 1 || x >= ScreenWidth) continue;
        for (int j = 0; j < 16; ++j) {
            const std::uint8_t index = PaletteIndex(sprite.Palette, image[i][j]);
            if (colours[index] == 0) continue;
            board.Frames.Picture[sprite.Top + (sprite.MirrorY ? 15 - j : j)][x] = index;
        }
    }
}

// The 3 x 3 cells under a sprite are composed from video RAM again on the next
// drawn frame, as they always have been: a cell no write has reached yet shows
// its tile once a sprite has passed over it.
void FlagCellsUnder(Board& board, const Sprite& sprite) {
    const int column = std::min(std::max(sprite.Left, 0) / 8, HiddenColumn);
    const int row = std::min(sprite.Top / 8, HiddenRow);
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b)
            board.Tiles.TileDirty[Layout.TileAt[column + a][row + b]] = true;
    }
}

// Pixels first .. last - 1 of an index row as colours on a surface row, each
// scale pixels wide, cut at the grid's width.
void ConvertRow(const IndexRow& row, int first, int last, const std::uint32_t* colours,
                const platform::PixelBuffer& buffer, std::uint32_t* out, int scale) {
    last = std::min(last, (buffer.width + scale - 1) / scale);
    for (int x = first; x < last; ++x) {
        const std::uint32_t colour = colours[row[x]] | buffer.filler;
        for (int k = 0; k < scale && scale * x + k < buffer.width; ++k) out[scale * x + k] = colour;
    }
}

}  // namespace

// A cell outside the screen (HiddenCell) is not composed.
void Board::ComposeTiles() {
    if (!ScreenReady) return;
    for (int p = 0; p < VideoOffsets; ++p) {
        if (!Tiles.TileDirty[p]) continue;
        Tiles.TileDirty[p] = false;
        const int column = Layout.TileColumn[p], row = Layout.TileRow[p];
        if (column == HiddenColumn) continue;
        const auto& image = TilePixels[RamByte(static_cast<std::uint16_t>(VideoRam + p))];
        const int palette = RamByte(static_cast<std::uint16_t>(ColourRam + p)) & 0x1F;
        for (int j = 0; j < 8; ++j) {
            std::uint8_t* pixels = &Frames.TileLayer[8 * row + j][8 * column];
            for (int i = 0; i < 8; ++i) pixels[i] = PaletteIndex(palette, image[i][j]);
        }
    }
}

// Slot 6 first, so a lower slot ends up over a higher one; slots 0 and 7 are
// not shown. A row is converted from its first to its last changed pixel, and
// reported with the rows next to it that changed too.
void Board::DrawPicture(platform::PictureSurface& surface, int scale) {
    Frames.Picture = Frames.TileLayer;
    for (int slot = 6; slot >= 1; --slot) {
        const Sprite sprite = ReadSprite(*this, slot);
        DrawSprite(*this, sprite);
        FlagCellsUnder(*this, sprite);
    }
    const platform::PixelBuffer buffer = surface.Buffer();
    const int rows = std::min(ScreenHeight, (buffer.height + scale - 1) / scale);  // on the grid
    int runStart = -1;
    for (int y = 0; y <= ScreenHeight; ++y) {
        bool changed = false;
        if (y < ScreenHeight) {
            const IndexRow& picture = Frames.Picture[y];
            IndexRow& shown = Frames.Shown[y];
            int first = 0, last = ScreenWidth;
            while (first < last && picture[first] == shown[first]) ++first;
            while (last > first && picture[last - 1] == shown[last - 1]) --last;
            std::copy(picture.begin() + first, picture.begin() + last, shown.begin() + first);
            changed = first < last && y < rows;
            if (changed)
                ConvertRow(picture, first, last, Frames.Colours.data(), buffer,
                           buffer.pixels + scale * y * buffer.stride, scale);
        }
        if (changed && runStart < 0) runStart = y;
        if (!changed && runStart >= 0) {
            const int top = scale * runStart;
            surface.RowsDrawn(top, std::min(scale * y, buffer.height) - top);
            runStart = -1;
        }
    }
}

void Board::RedrawScreen(platform::PictureSurface& surface) {
    if (ScreenReady) DrawPicture(surface, 1);
}

// Every cell is composed again from video RAM, as the display switch always did.
void Board::ForceFullRedraw() {
    Tiles.TileDirty.fill(true);
    for (IndexRow& row : Frames.Shown) row.fill(NotShown);
}

std::uint32_t Board::ShownColour(int x, int y) const {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return 0;
    return Frames.Colours[Frames.Shown[y][x]];
}

}  // namespace pacmanhw
