// What the tests of the real program on a virtual X display compare: rows of
// the board's picture as the window shows them and as the headless front end
// saves them, and a way to run the program with its settings kept apart.
#ifndef VELBOR_TESTS_UI_XVFB_PICTURES_H
#define VELBOR_TESTS_UI_XVFB_PICTURES_H

#include <QImage>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace xvfbtest {

// Runs a program to its end with XDG_CONFIG_HOME set to configHome and the
// variables given; its exit status, or -1 when it crashed or ran too long.
int RunProgram(const QString& program, const QStringList& arguments, const QString& configHome,
               const QProcessEnvironment& extra = {});

// Picture rows top to bottom (exclusive) in a capture of the main window
// (menu bar above the client area) and in a headless screenshot.
QImage RowsOfWindow(const QImage& window, int top, int bottom);
QImage RowsOfPicture(const QImage& picture, int top, int bottom);

// Pixels whose colour differs; every pixel when the sizes differ.
int DifferentPixels(const QImage& a, const QImage& b);

}  // namespace xvfbtest

#endif
