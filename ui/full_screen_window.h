// Zepik04, the full-screen window: borderless, black, no mouse pointer, its
// picture p_Screen placed by the display layout. It stays hidden except in
// full-screen mode, where the window system shows it full screen on the main
// window's screen; a request to close it is refused.
#ifndef VELBOR_UI_FULL_SCREEN_WINDOW_H
#define VELBOR_UI_FULL_SCREEN_WINDOW_H

#include <QWidget>

#include "platform/qt/picture_widget.h"

namespace ui {

class Zepik04 final : public QWidget {
  public:
    Zepik04();

    qtplatform::PictureWidget& Picture() { return *picture_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    qtplatform::PictureWidget* picture_;
};

}  // namespace ui

#endif
