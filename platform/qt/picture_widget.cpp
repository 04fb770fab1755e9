#include "platform/qt/picture_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace qtplatform {

namespace {
// 0x00BBGGRR to Qt's 0xAARRGGBB.
QRgb ToQRgb(std::uint32_t colour) {
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}
}  // namespace

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    ResizeImage(size());
}

void PictureWidget::Clear() {
    image_.fill(Qt::black);
    dirty_ = true;
}

void PictureWidget::SetGeometry(double left, double top, double width, double height) {
    const QRect place(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                      static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    setGeometry(place);
    if (place.size() != image_.size()) ResizeImage(place.size());
}

void PictureWidget::PSet(float x, float y, std::uint32_t colour) {
    // Written so that NaN fails the test as well.
    if (!(x >= 0.0f && y >= 0.0f && x < image_.width() && y < image_.height())) return;
    pixels_[static_cast<int>(y) * stride_ + static_cast<int>(x)] = ToQRgb(colour);
    dirty_ = true;
}

void PictureWidget::Flush() {
    if (!dirty_) return;
    dirty_ = false;
    update();
}

void PictureWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), image_, event->rect());
}

void PictureWidget::ResizeImage(QSize size) {
    image_ = QImage(size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    image_.fill(Qt::black);
    pixels_ = reinterpret_cast<QRgb*>(image_.bits());
    stride_ = static_cast<int>(image_.bytesPerLine() / sizeof(QRgb));
    dirty_ = true;
}

}  // namespace qtplatform
