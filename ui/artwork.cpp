#include "ui/artwork.h"
#include "velbor_version.h"

#include <QPainter>
#include <array>
#include <iterator>
#include <string_view>

namespace ui {

namespace {
// Colours of the board's palette.
const QColor Field(0, 0, 0);
const QColor MazeBlue(33, 33, 255);
const QColor DotPeach(255, 184, 174);
const QColor Yellow(255, 255, 0);
const QColor White(222, 222, 255);
const std::array<QColor, 4> RingColours{QColor(255, 0, 0), QColor(255, 184, 255),
                                        QColor(0, 255, 255), QColor(255, 184, 81)};

// A 5 x 7 pixel font for the few characters the title shows: one string per
// row, '#' for a lit pixel.
struct Glyph {
    char character;
    std::array<std::string_view, 7> rows;
};
constexpr std::array<Glyph, 9> Font{{
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'0', {".###.", "#..##", "#.#.#", "#.#.#", "#.#.#", "##..#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
}};

const Glyph* FindGlyph(char character) {
    for (const Glyph& glyph : Font) {
        if (glyph.character == character) return &glyph;
    }
    return nullptr;
}

// Draws text in the pixel font, each font pixel a square of scale x scale,
// centred on the picture at the given top.
void DrawPixelText(QPainter& painter, std::string_view text, int top, int scale, QColor colour) {
    const int advance = 6 * scale;
    int left = (TitleWidth - static_cast<int>(text.size()) * advance + scale) / 2;
    for (char character : text) {
        if (const Glyph* glyph = FindGlyph(character)) {
            for (int row = 0; row < 7; ++row) {
                for (int column = 0; column < 5; ++column) {
                    if (glyph->rows[row][column] != '#') continue;
                    painter.fillRect(left + column * scale, top + row * scale, scale, scale,
                                     colour);
                }
            }
        }
        left += advance;
    }
}

// Two rounded outlines, the maze's double wall.
void DrawMazeFrame(QPainter& painter, QRect outer, int radius) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(MazeBlue, 2));
    painter.drawRoundedRect(outer, radius, radius);
    painter.drawRoundedRect(outer.adjusted(6, 6, -6, -6), radius - 4, radius - 4);
}

// The board-test program's player: an arrow pointing right.
void DrawArrow(QPainter& painter, QPointF centre, double radius) {
    const QPointF points[] = {
        centre + QPointF(-radius, -0.45 * radius), centre + QPointF(0.1 * radius, -0.45 * radius),
        centre + QPointF(0.1 * radius, -radius),   centre + QPointF(radius, 0),
        centre + QPointF(0.1 * radius, radius),    centre + QPointF(0.1 * radius, 0.45 * radius),
        centre + QPointF(-radius, 0.45 * radius),
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(Yellow);
    painter.drawPolygon(points, static_cast<int>(std::size(points)));
}

// The board-test program's moving sprites: rings in four palettes.
void DrawRing(QPainter& painter, QPointF centre, double radius, QColor colour) {
    painter.setPen(QPen(colour, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
}

void DrawDotRow(QPainter& painter, int y, int from, int to) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(DotPeach);
    for (int x = from; x <= to; x += 16) painter.drawRect(x - 2, y - 2, 4, 4);
}
}  // namespace

QImage TitlePicture() {
    QImage picture(TitleWidth, TitleHeight, QImage::Format_RGB32);
    picture.fill(Field);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawMazeFrame(painter, QRect(4, 4, TitleWidth - 9, TitleHeight - 9), 14);
    DrawPixelText(painter, "VELBOR", 44, 6, Yellow);
    DrawPixelText(painter, VELBOR_VERSION, 104, 3, White);
    DrawMazeFrame(painter, QRect(34, 150, TitleWidth - 69, 100), 10);
    DrawDotRow(painter, 200, 130, 236);
    DrawArrow(painter, QPointF(100, 200), 14);
    for (int ring = 0; ring < 4; ++ring) {
        DrawRing(painter, QPointF(73 + 48 * ring, 290), 12, RingColours[ring]);
    }
    return picture;
}

QImage ProgramIcon(int size) {
    QImage icon(size, size, QImage::Format_RGB32);
    icon.fill(Field);
    QPainter painter(&icon);
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(QPen(MazeBlue, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(1, 1, 30, 30);
    DrawArrow(painter, QPointF(13, 16), 9);
    painter.setBrush(DotPeach);
    painter.drawRect(25, 15, 3, 3);
    return icon;
}

}  // namespace ui
