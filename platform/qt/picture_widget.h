// A picture surface on a Qt widget: the widget owns an image of the picture's
// grid in which the board's 0x00BBGGRR colour is the stored pixel (RGBX8888,
// the alpha byte set) and which is the surface's buffer; the widget asks for a
// repaint only when Flush is called, once per event pump, of the rows drawn
// since the last one. Where the
// picture lies and how large it is shown is set apart from the grid: the
// placement in the window's pixels, times the whole factor of the canvas it
// sits on; it is painted sharp, one grid pixel to a block of device pixels.
#ifndef VELBOR_PLATFORM_QT_PICTURE_WIDGET_H
#define VELBOR_PLATFORM_QT_PICTURE_WIDGET_H

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <cstdint>

#include "platform/picture_surface.h"

namespace qtplatform {

class PictureWidget final : public QWidget, public platform::PictureSurface {
  public:
    explicit PictureWidget(QWidget* parent);

    void Clear() override;
    void Resize(int width, int height) override;
    // Qt places widgets on whole pixels: the picture's edges are rounded to
    // the nearest device pixel, the widget covers them.
    void Place(const platform::Placement& placement) override;
    void Show() override { show(); }
    void Hide() override { hide(); }
    // The picture's own flag, whether or not its window is shown.
    bool Visible() const override { return !isHidden(); }
    platform::PixelBuffer Buffer() override;
    void RowsDrawn(int first, int count) override;

    // The placement's origin and whole factor in the parent: a scaled window
    // moves and enlarges the picture with its client area.
    void SetCanvas(QPoint origin, int scale);

    // Schedules one repaint if anything was drawn since the last call.
    void Flush();
    const QImage& Image() const { return image_; }
    // Where the picture is painted, in device pixels of the widget.
    QRect ShownRect() const { return shown_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void ApplyPlacement();
    // Where the grid's rectangle is painted, in the widget's device pixels.
    QRect DeviceRect(const QRect& grid) const;

    QImage image_;
    QRegion drawn_;  // widget pixels of the rows drawn since the last Flush
    platform::Placement placement_;
    QPoint canvasOrigin_;
    int canvasScale_ = 1;
    QRect shown_;
    bool dirty_ = false;
};

}  // namespace qtplatform

#endif
