#include "platform/qt/picture_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace qtplatform {

namespace {
constexpr std::uint32_t OpaqueBlack = 0xFF000000;  // 0x00BBGGRR black, alpha byte set
constexpr std::uint32_t AlphaByte = 0xFF000000;

int DevicePixel(double position, double ratio) {
    return static_cast<int>(std::lround(position * ratio));
}
}  // namespace

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
}

void PictureWidget::Clear() {
    image_.fill(OpaqueBlack);
    dirty_ = true;
}

void PictureWidget::Resize(int width, int height) {
    const QSize size(std::max(0, width), std::max(0, height));
    if (size == image_.size()) return;
    image_ = QImage(size, QImage::Format_RGBX8888);
    image_.fill(OpaqueBlack);
    dirty_ = true;
}

// The image is never shared or detached, so its rows stay put until a resize.
platform::PixelBuffer PictureWidget::Buffer() {
    return {reinterpret_cast<std::uint32_t*>(image_.bits()), image_.width(), image_.height(),
            image_.bytesPerLine() / static_cast<int>(sizeof(std::uint32_t)), AlphaByte};
}

// With scan lines a band of rows is widened to whole row pairs, which the
// paint shows as one emulated row. Widget pixels that hold the band's device
// pixels, with a pixel to spare for rounding.
void PictureWidget::RowsDrawn(int first, int count) {
    if (count <= 0 || image_.isNull()) return;
    int last = first + count;
    if (placement_.scanLines) {
        first &= ~1;
        last += last & 1;
    }
    const QRect device = DeviceRect(QRect(0, first, image_.width(), last - first));
    const double ratio = devicePixelRatioF();
    drawn_ += QRect(QPoint(static_cast<int>(std::floor(device.left() / ratio)) - 1,
                           static_cast<int>(std::floor(device.top() / ratio)) - 1),
                    QPoint(static_cast<int>(std::ceil((device.right() + 1) / ratio)),
                           static_cast<int>(std::ceil((device.bottom() + 1) / ratio))));
}

void PictureWidget::Place(const platform::Placement& placement) {
    placement_ = placement;
    ApplyPlacement();
}

void PictureWidget::SetCanvas(QPoint origin, int scale) {
    canvasOrigin_ = origin;
    canvasScale_ = scale;
    ApplyPlacement();
}

// The picture's edges in device pixels first, then the smallest widget of
// whole window pixels that holds them.
void PictureWidget::ApplyPlacement() {
    const double ratio = devicePixelRatioF();
    const double scale = canvasScale_;
    const int left = DevicePixel(canvasOrigin_.x() + scale * placement_.left, ratio);
    const int top = DevicePixel(canvasOrigin_.y() + scale * placement_.top, ratio);
    const int right = left + DevicePixel(scale * placement_.width, ratio);
    const int bottom = top + DevicePixel(scale * placement_.height, ratio);
    const int widgetLeft = static_cast<int>(std::floor(left / ratio));
    const int widgetTop = static_cast<int>(std::floor(top / ratio));
    const int widgetRight = static_cast<int>(std::ceil(right / ratio));
    const int widgetBottom = static_cast<int>(std::ceil(bottom / ratio));
    setGeometry(widgetLeft, widgetTop, widgetRight - widgetLeft, widgetBottom - widgetTop);
    const int deviceLeft = DevicePixel(widgetLeft, ratio),
              deviceTop = DevicePixel(widgetTop, ratio);
    shown_ = QRect(left - deviceLeft, top - deviceTop, right - left, bottom - top);
    update();
}

void PictureWidget::Flush() {
    if (dirty_) {
        update();
    } else if (!drawn_.isEmpty()) {
        update(drawn_);
    }
    dirty_ = false;
    drawn_ = QRegion();
}

QRect PictureWidget::DeviceRect(const QRect& grid) const {
    const int width = image_.width(), height = image_.height();
    const int rows = height / 2;
    const int rowHeight = rows > 0 ? shown_.height() / rows : 0;
    const auto x = [&](int column) { return shown_.left() + column * shown_.width() / width; };
    const auto y = [&](int row) {
        return placement_.scanLines && rowHeight > 2
                   ? shown_.top() + row / 2 * rowHeight
                   : shown_.top() + row * shown_.height() / height;
    };
    return QRect(QPoint(x(grid.left()), y(grid.top())),
                 QPoint(x(grid.right() + 1) - 1, y(grid.bottom() + 1) - 1));
}

// Nearest neighbour throughout: no smoothing hint is set. With scan lines each
// pair of grid rows becomes its share of device rows, the last one dark.
void PictureWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    if (ratio != 1) painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    const int rows = image_.height() / 2;
    const int rowHeight = rows > 0 ? shown_.height() / rows : 0;
    if (!placement_.scanLines || rowHeight <= 2) {
        painter.drawImage(shown_, image_);
        return;
    }
    for (int row = 0; row < rows; ++row) {
        painter.drawImage(
            QRect(shown_.left(), shown_.top() + row * rowHeight, shown_.width(), rowHeight - 1),
            image_, QRect(0, 2 * row, image_.width(), 1));
    }
}

}  // namespace qtplatform
