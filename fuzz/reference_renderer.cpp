// The drawing steps as plain loops over every pixel they name. The model learns
// of video writes by comparing video and colour RAM with its copy from the last
// step: a write that leaves both bytes as they were is not seen, and changes
// nothing on the picture either, since a cell is composed from its two bytes
// alone. The one exception is HiddenCell, which several offsets share and
// which lies outside the picture; it is left out of the comparison.
#include "fuzz/reference_renderer.h"

#include <algorithm>
#include <cstddef>

namespace probe {
namespace {

constexpr int Visible = pacmanhw::ScreenWidth, VisibleRows = pacmanhw::ScreenHeight;

int FloorDiv8(int value) {
    return value >= 0 ? value / 8 : -((7 - value) / 8);
}

}  // namespace

ReferenceRenderer::ReferenceRenderer(const pacmanhw::Board& board)
    : board_(&board), composed_(std::make_unique<Frame>()), shown_(std::make_unique<Frame>()) {
    for (int scale = 1; scale <= 2; ++scale) {
        Surface& surface = surfaces_[static_cast<std::size_t>(scale - 1)];
        surface.width = scale * FrameWidth;
        surface.height = scale * FrameHeight;
        surface.pixels.assign(static_cast<std::size_t>(surface.width * surface.height), 0);
    }
}

std::uint8_t ReferenceRenderer::Ram(int address) const {
    return board_->MachineMemory[static_cast<std::size_t>(pacmanhw::RamPlaneBase + address)];
}

std::uint32_t ReferenceRenderer::PaletteColour(int palette, int index) const {
    return (*board_->Palette)[static_cast<std::size_t>(palette)][static_cast<std::size_t>(index)];
}

void ReferenceRenderer::Step(const FrameDrawn& frame) {
    if (frame.fullScreen != fullScreen_) SwitchDisplay(frame.fullScreen);
    NoteVideoWrites();
    if (!frame.drawn) return;
    ComposeTiles();
    RedrawTiles(frame.scanLines);
}

// The new surface is cleared by the layout; then every tile is flagged and
// the shown picture forgotten.
void ReferenceRenderer::SwitchDisplay(int fullScreen) {
    fullScreen_ = fullScreen;
    Surface& surface = surfaces_[fullScreen != 0 ? 1 : 0];
    std::fill(surface.pixels.begin(), surface.pixels.end(), 0u);
    dirty_.fill(true);
    for (int x = 0; x < Visible; ++x) {
        for (int y = 0; y < VisibleRows; ++y) (*shown_)[x][y] = 0;
    }
}

void ReferenceRenderer::NoteVideoWrites() {
    for (int p = 0; p < pacmanhw::VideoOffsets; ++p) {
        for (int block = 0; block < 2; ++block) {
            const auto address = static_cast<std::uint16_t>(pacmanhw::VideoRam + 0x400 * block + p);
            std::uint8_t& copy = videoCopy_[static_cast<std::size_t>(block * 0x400 + p)];
            if (Ram(address) == copy) continue;
            copy = Ram(address);
            dirty_[static_cast<std::size_t>(p)] = true;
        }
    }
}

void ReferenceRenderer::ComposeTiles() {
    if (!board_->ScreenReady) return;
    for (int p = 0; p < pacmanhw::VideoOffsets; ++p) {
        if (!dirty_[static_cast<std::size_t>(p)]) continue;
        const int code = Ram(pacmanhw::VideoRam + p);
        const int palette = Ram(pacmanhw::ColourRam + p) & 0x1F;
        const int x0 = 8 * pacmanhw::Layout.TileColumn[static_cast<std::size_t>(p)];
        const int y0 = 8 * pacmanhw::Layout.TileRow[static_cast<std::size_t>(p)];
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                const int index = board_->TilePixels[static_cast<std::size_t>(code)][i][j];
                (*composed_)[x0 + i][y0 + j] = PaletteColour(palette, index);
            }
        }
    }
}

void ReferenceRenderer::RedrawTiles(bool scanLines) {
    if (!board_->ScreenReady) return;
    for (int p = 0; p < pacmanhw::VideoOffsets; ++p) {
        if (!dirty_[static_cast<std::size_t>(p)]) continue;
        const int x0 = 8 * pacmanhw::Layout.TileColumn[static_cast<std::size_t>(p)];
        const int y0 = 8 * pacmanhw::Layout.TileRow[static_cast<std::size_t>(p)];
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                const int x = x0 + i, y = y0 + j;
                if ((*shown_)[x][y] == (*composed_)[x][y]) continue;
                Plot(scanLines, x, y, (*composed_)[x][y]);
                (*shown_)[x][y] = (*composed_)[x][y];
            }
        }
        dirty_[static_cast<std::size_t>(p)] = false;
    }
    DrawSprites(scanLines);
}

void ReferenceRenderer::DrawSprites(bool scanLines) {
    for (int n = 6; n >= 1; --n) {
        const int attribute = Ram(0x4FF0 + 2 * n);
        const int palette = Ram(0x4FF1 + 2 * n) & 0x1F;
        const int code = attribute >> 2;
        const int x = 239 - Ram(0x5060 + 2 * n);
        const int y = 272 - Ram(0x5061 + 2 * n);
        for (int i = 0; i < 16; ++i) {
            for (int j = 0; j < 16; ++j) {
                const int tx = (attribute & 2) != 0 ? x + 15 - i : x + i;
                const int ty = (attribute & 1) != 0 ? y + 15 - j : y + j;
                if (!(0 < tx && tx < Visible && 0 < ty && ty < VisibleRows)) continue;
                const int index = board_->SpritePixels[static_cast<std::size_t>(code)][i][j];
                const std::uint32_t c = PaletteColour(palette, index);
                if (c == (*shown_)[tx][ty] || c == 0) continue;
                Plot(scanLines, tx, ty, c);
                (*shown_)[tx][ty] = c;
            }
        }
        const int column = std::clamp(FloorDiv8(x), 0, pacmanhw::HiddenColumn);
        const int row = std::clamp(FloorDiv8(y), 0, pacmanhw::HiddenRow);
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                const int offset = pacmanhw::Layout.TileAt[static_cast<std::size_t>(column + a)]
                                                          [static_cast<std::size_t>(row + b)];
                dirty_[static_cast<std::size_t>(offset)] = true;
            }
        }
    }
}

void ReferenceRenderer::Plot(bool scanLines, int x, int y, std::uint32_t colour) {
    if (scanLines) {
        Set(2 * x, 2 * y, colour);
        Set(2 * x + 1, 2 * y, colour);
    } else {
        Set(x, y, colour);
    }
}

// A surface keeps pixels only inside its extent.
void ReferenceRenderer::Set(int x, int y, std::uint32_t colour) {
    Surface& surface = surfaces_[fullScreen_ != 0 ? 1 : 0];
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
    surface.pixels[static_cast<std::size_t>(y * surface.width + x)] = colour;
}

std::int64_t ReferenceRenderer::Differences(int surfaceIndex, const ProbeSurface& probe,
                                            int scale) const {
    const Surface& surface = surfaces_[surfaceIndex != 0 ? 1 : 0];
    std::int64_t differences = 0;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            if (x >= scale * Visible && y >= scale * VisibleRows) continue;  // HiddenCell
            const std::uint32_t expected =
                surface.pixels[static_cast<std::size_t>(y * surface.width + x)];
            if (probe.Pixel(x, y) != expected) ++differences;
        }
    }
    return differences;
}

}  // namespace probe
