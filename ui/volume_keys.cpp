#include "ui/volume_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>

namespace ui {

VolumeKeys::VolumeKeys(QWidget& mainWindow, QWidget& fullScreenWindow, Volume start,
                       std::function<void(const Volume&)> changed)
    : windows_{&mainWindow, &fullScreenWindow}, volume_(start), changed_(std::move(changed)) {
    volume_.percent = std::clamp(volume_.percent, 0, 100);
    // Ahead of the key router, which the program installed first.
    QCoreApplication::instance()->installEventFilter(this);
}

VolumeKeys::~VolumeKeys() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool VolumeKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const bool routed = std::any_of(windows_.begin(), windows_.end(), [watched](QWidget* window) {
        return watched != nullptr && window->windowHandle() == watched;
    });
    if (!routed) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const bool keypad = key.modifiers().testFlag(Qt::KeypadModifier);
    Volume next = volume_;
    if (keypad && key.key() == Qt::Key_Plus) {
        next.percent = std::min(100, next.percent + Step);
        next.muted = false;
    } else if (keypad && key.key() == Qt::Key_Minus) {
        next.percent = std::max(0, next.percent - Step);
    } else if (key.key() == Qt::Key_F9 && !key.isAutoRepeat()) {
        next.muted = !next.muted;
    } else {
        return false;
    }
    if (next != volume_) {
        volume_ = next;
        if (changed_) changed_(volume_);
    }
    return true;
}

}  // namespace ui
