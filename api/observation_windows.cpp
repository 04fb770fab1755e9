#include "api/observation_windows.h"

#include <algorithm>

namespace velbor_api {

ObservationSurface::ObservationSurface() : drawn_(PictureHeight, 1) {
    Resize(PictureWidth, PictureHeight);
}

void ObservationSurface::Resize(int, int height) {
    height = std::max(height, 0);
    if (height == height_) return;
    height_ = height;
    std::fill(drawn_.begin(), drawn_.end(), 1);
}

void ObservationSurface::RowsDrawn(int first, int count) {
    const int begin = std::clamp(first, 0, PictureHeight);
    const int end = std::clamp(first + count, begin, PictureHeight);
    std::fill(drawn_.begin() + begin, drawn_.begin() + end, 1);
}

bool ObservationSurface::TakeRowDrawn(int y) {
    if (drawn_[y] == 0) return false;
    drawn_[y] = 0;
    return true;
}

}  // namespace velbor_api
