// The program's own artwork, drawn in code: the main window's title picture
// and the program icon, a dark maze field in the board's colours.
#ifndef VELBOR_UI_ARTWORK_H
#define VELBOR_UI_ARTWORK_H

#include <QImage>

namespace ui {

constexpr int TitleWidth = 290;
constexpr int TitleHeight = 328;

// 290 x 328: the maze frame, the name Velbor, a row of dots, the chomper and
// four ghosts.
QImage TitlePicture();

// A square icon of the given size (32 for the title bar): the chomper and a dot
// in a maze frame, in at most sixteen colours.
QImage ProgramIcon(int size);

}  // namespace ui

#endif
