#include "control/display_layout.h"

#include <algorithm>
#include <cmath>

namespace emu {

namespace {
constexpr double WindowedLeft = 32, WindowedTop = 32;
}  // namespace

Fit FitInto(int areaWidth, int areaHeight, int width, int height) {
    const int scale = std::max(1, std::min(areaWidth / width, areaHeight / height));
    return {scale, (areaWidth - scale * width) / 2, (areaHeight - scale * height) / 2};
}

PictureLayout LayOutPicture(const LayoutInputs& in) {
    const int doubling = in.scanLines ? 2 : 1;
    if (!in.fullScreen) {
        return {in.screenWidth,
                in.screenHeight,
                {WindowedLeft, WindowedTop, double(in.screenWidth), double(in.screenHeight)}};
    }
    const double ratio = in.devicePixelRatio;
    const int deviceWidth = static_cast<int>(std::lround(in.displayWidth * ratio));
    const int deviceHeight = static_cast<int>(std::lround(in.displayHeight * ratio));
    // A scan line needs a lit row above it: never less than double size.
    const int factor =
        in.viewScale == 0
            ? doubling
            : std::max(doubling,
                       FitInto(deviceWidth, deviceHeight, in.screenWidth, in.screenHeight).scale);
    const double width = factor * in.screenWidth, height = factor * in.screenHeight;
    return {doubling * in.screenWidth,
            doubling * in.screenHeight,
            {(deviceWidth - width) / 2 / ratio, (deviceHeight - height) / 2 / ratio, width / ratio,
             height / ratio, in.scanLines}};
}

}  // namespace emu
