// A picture surface on a Qt widget: the widget owns an image of its own size,
// PSet writes straight into the image's pixel rows, and the widget asks for a
// repaint only when Flush is called, once per event pump.
#ifndef VELBOR_PLATFORM_QT_PICTURE_WIDGET_H
#define VELBOR_PLATFORM_QT_PICTURE_WIDGET_H

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "platform/picture_surface.h"

namespace qtplatform {

class PictureWidget final : public QWidget, public platform::PictureSurface {
  public:
    explicit PictureWidget(QWidget* parent);

    void Clear() override;
    // Qt places widgets on whole pixels: fractions are rounded to the nearest.
    void SetGeometry(double left, double top, double width, double height) override;
    void Show() override { show(); }
    void Hide() override { hide(); }
    // The picture's own flag, whether or not its window is shown.
    bool Visible() const override { return !isHidden(); }
    void PSet(float x, float y, std::uint32_t colour) override;

    // Schedules one repaint if anything was drawn since the last call.
    void Flush();
    const QImage& Image() const { return image_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void ResizeImage(QSize size);

    QImage image_;
    // The image's pixels, taken once per resize: the image is never shared or
    // detached afterwards, so the rows stay where they are.
    QRgb* pixels_ = nullptr;
    int stride_ = 0;  // pixels per row
    bool dirty_ = false;
};

}  // namespace qtplatform

#endif
