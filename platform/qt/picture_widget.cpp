#include "platform/qt/picture_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace qtplatform {

namespace {
constexpr std::uint32_t OpaqueBlack = 0xFF000000;  // 0x00BBGGRR black, alpha byte set
constexpr std::uint32_t AlphaByte = 0xFF000000;

constexpr int Block = 8;  // the grid is compared in blocks of 8 x 8 pixels

int DevicePixel(double position, double ratio) {
    return static_cast<int>(std::lround(position * ratio));
}

bool SameBlock(const QImage& a, const QImage& b, int left, int top, int width, int height) {
    const auto bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    for (int y = top; y < top + height; ++y) {
        const auto* rowA = reinterpret_cast<const std::uint32_t*>(a.constScanLine(y)) + left;
        const auto* rowB = reinterpret_cast<const std::uint32_t*>(b.constScanLine(y)) + left;
        if (std::memcmp(rowA, rowB, bytes) != 0) return false;
    }
    return true;
}

void CopyBlock(const QImage& from, QImage& to, int left, int top, int width, int height) {
    const auto bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    for (int y = top; y < top + height; ++y)
        std::memcpy(reinterpret_cast<std::uint32_t*>(to.scanLine(y)) + left,
                    reinterpret_cast<const std::uint32_t*>(from.constScanLine(y)) + left, bytes);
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
    // The image is never shared or detached afterwards, so its rows stay put.
    AttachRows(reinterpret_cast<std::uint32_t*>(image_.bits()), size.width(), size.height(),
               static_cast<std::size_t>(image_.bytesPerLine()) / sizeof(std::uint32_t), AlphaByte);
    dirty_ = true;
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
    const bool drawn = TakeDrawn();
    if (dirty_) {
        dirty_ = false;
        painted_ = image_.copy();
        update();
    } else if (drawn) {
        const QRegion changed = ChangedRegion();
        if (!changed.isEmpty()) update(changed);
    }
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
    // Blocks start on even rows, so with scan lines they hold whole row pairs.
    return QRect(QPoint(x(grid.left()), y(grid.top())),
                 QPoint(x(grid.right() + 1) - 1, y(grid.bottom() + 1) - 1));
}

QRegion PictureWidget::ChangedRegion() {
    QRegion changed;
    const double ratio = devicePixelRatioF();
    for (int top = 0; top < image_.height(); top += Block) {
        const int height = std::min(Block, image_.height() - top);
        // Most bands of blocks are unchanged: one compare of their whole rows first.
        if (SameBlock(image_, painted_, 0, top, image_.width(), height)) continue;
        for (int left = 0; left < image_.width(); left += Block) {
            const int width = std::min(Block, image_.width() - left);
            if (SameBlock(image_, painted_, left, top, width, height)) continue;
            CopyBlock(image_, painted_, left, top, width, height);
            const QRect device = DeviceRect(QRect(left, top, width, height));
            // Widget pixels that hold the block's device pixels, with a pixel
            // to spare for rounding.
            changed += QRect(QPoint(static_cast<int>(std::floor(device.left() / ratio)) - 1,
                                    static_cast<int>(std::floor(device.top() / ratio)) - 1),
                             QPoint(static_cast<int>(std::ceil((device.right() + 1) / ratio)),
                                    static_cast<int>(std::ceil((device.bottom() + 1) / ratio))));
        }
    }
    return changed;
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
