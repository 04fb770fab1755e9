#include "platform/headless/headless_window_system.h"

#include <cstddef>

namespace headless {
namespace {

std::size_t Slot(platform::Window window) {
    return window == platform::Window::Main ? 0 : 1;
}

}  // namespace

HeadlessWindowSystem::HeadlessWindowSystem() {
    // The main window's picture sits at 32, 32 with the board's size until laid out.
    surfaces_[0].Resize(224, 288);
    surfaces_[0].Place({32, 32, 224, 288});
}

void HeadlessWindowSystem::PumpEvents() {
    ++pumpCount_;
    if (pumpHook_) pumpHook_();
}

platform::PictureSurface& HeadlessWindowSystem::Surface(int index) {
    return Image(index);
}

ImageSurface& HeadlessWindowSystem::Image(int index) {
    return surfaces_[index == 0 ? 0 : 1];
}

void HeadlessWindowSystem::ShowWindow(platform::Window window) {
    windowVisible_[Slot(window)] = true;
}

void HeadlessWindowSystem::HideWindow(platform::Window window) {
    windowVisible_[Slot(window)] = false;
}

bool HeadlessWindowSystem::WindowVisible(platform::Window window) const {
    return windowVisible_[Slot(window)];
}

void HeadlessWindowSystem::PlaceWindow(platform::Window window, int left, int top, int width,
                                       int height) {
    windowPlace_[Slot(window)] = {left, top, width, height};
}

WindowPlace HeadlessWindowSystem::Place(platform::Window window) const {
    return windowPlace_[Slot(window)];
}

void HeadlessWindowSystem::SetDisplaySize(int width, int height) {
    displayWidth_ = width;
    displayHeight_ = height;
}

}  // namespace headless
