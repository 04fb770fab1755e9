#include "ui/artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <string_view>

namespace ui {

namespace {
// Colours of the board's palette.
const QColor Field(0, 0, 0);
const QColor MazeBlue(33, 33, 255);
const QColor DotPeach(255, 184, 174);
const QColor Yellow(255, 255, 0);
const QColor White(222, 222, 255);
const std::array<QColor, 4> GhostColours{QColor(255, 0, 0), QColor(255, 184, 255),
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

void DrawChomper(QPainter& painter, QPointF centre, double radius) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Yellow);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter.drawPie(box, 35 * 16, 290 * 16);  // mouth open to the right
}

void DrawGhost(QPainter& painter, QPointF centre, double radius, QColor body) {
    QPainterPath outline;
    const double left = centre.x() - radius, right = centre.x() + radius;
    const double bottom = centre.y() + radius;
    outline.moveTo(left, bottom);
    outline.arcTo(QRectF(left, centre.y() - radius, 2 * radius, 2 * radius), 180, -180);
    outline.lineTo(right, bottom);
    const double step = radius / 2;
    for (int tooth = 0; tooth < 4; ++tooth) {
        const double x = right - tooth * step;
        outline.lineTo(x - step / 2, bottom - step / 2);
        outline.lineTo(x - step, bottom);
    }
    outline.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawPath(outline);
    for (double side : {-0.4, 0.4}) {
        const QPointF eye(centre.x() + side * radius, centre.y() - 0.1 * radius);
        painter.setBrush(White);
        painter.drawEllipse(eye, 0.28 * radius, 0.34 * radius);
        painter.setBrush(MazeBlue);
        painter.drawEllipse(eye + QPointF(0.12 * radius, 0), 0.14 * radius, 0.16 * radius);
    }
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
    DrawPixelText(painter, "0.10", 104, 3, White);
    DrawMazeFrame(painter, QRect(34, 150, TitleWidth - 69, 100), 10);
    DrawDotRow(painter, 200, 130, 236);
    DrawChomper(painter, QPointF(100, 200), 14);
    for (int ghost = 0; ghost < 4; ++ghost) {
        DrawGhost(painter, QPointF(70 + 48 * ghost, 290), 14, GhostColours[ghost]);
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
    DrawChomper(painter, QPointF(13, 16), 9);
    painter.setBrush(DotPeach);
    painter.drawRect(25, 15, 3, 3);
    return icon;
}

}  // namespace ui
