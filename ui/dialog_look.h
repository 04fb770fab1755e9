// What the two dialogs share: the fixed dialog border, the dialog font, and
// placing a named control.
#ifndef VELBOR_UI_DIALOG_LOOK_H
#define VELBOR_UI_DIALOG_LOOK_H

#include <QFont>
#include <QRect>
#include <QWidget>
#include <initializer_list>

namespace ui {

// A fixed border with a close box and no minimise or maximise box.
constexpr Qt::WindowFlags FixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// The size of the dialogs' standard text.
constexpr double StandardPointSize = 8.25;

// "MS Sans Serif" at the given size, or a narrow sans-serif in its place.
QFont DialogFont(double pointSize);

// Names the control and puts it at left, top with width and height in pixels.
template <typename Control>
Control* Place(Control* control, const char* name, QRect place) {
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

// Sets the tab order to the order of the list.
void ChainTabOrder(std::initializer_list<QWidget*> controls);

}  // namespace ui

#endif
