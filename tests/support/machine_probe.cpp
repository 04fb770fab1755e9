#include "tests/support/machine_probe.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace probe {
namespace {

constexpr std::int32_t GraphicsStart = 0x4000, GraphicsEnd = 0x6000;  // cleared after decoding
constexpr std::int32_t FrameCountLimit = 544;

}  // namespace

ProbeSurface::ProbeSurface(int scale, bool logCalls)
    : extentWidth_(pacmanhw::FrameWidth * scale),
      extentHeight_(pacmanhw::FrameHeight * scale),
      logCalls_(logCalls),
      pixels_(static_cast<std::size_t>(extentWidth_) * static_cast<std::size_t>(extentHeight_)) {}

void ProbeSurface::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0u);
}

void ProbeSurface::Resize(int width, int height) {
    width_ = width;
    height_ = height;
}

void ProbeSurface::Plot(int x, int y, std::uint32_t colour) {
    ++pixelsSet_;
    if (logCalls_) calls.push_back({static_cast<int>(x), static_cast<int>(y), colour});
    if (!InPalette(colour)) ++foreign_;
    if (x < 0 || y < 0 || x >= extentWidth_ || y >= extentHeight_) {
        ++outside_;
        return;
    }
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(extentWidth_) +
            static_cast<std::size_t>(x)] = colour;
}

std::uint32_t ProbeSurface::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= extentWidth_ || y >= extentHeight_) return 0;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(extentWidth_) +
                   static_cast<std::size_t>(x)];
}

bool ProbeSurface::InPalette(std::uint32_t colour) {
    const drivers::PaletteTable* palette = board_ != nullptr ? board_->Palette : nullptr;
    if (palette == nullptr) return false;
    if (palette != sortedFrom_) {
        auto out = sortedColours_.begin();
        for (const auto& entry : *palette) out = std::copy(entry.begin(), entry.end(), out);
        std::sort(sortedColours_.begin(), sortedColours_.end());
        sortedFrom_ = palette;
    }
    return std::binary_search(sortedColours_.begin(), sortedColours_.end(), colour);
}

ProbeWindows::ProbeWindows() {
    main_.Resize(224, 288);
}

void ProbeWindows::PumpEvents() {
    ++pumps_;
    ++depth_;
    maxDepth_ = std::max(maxDepth_, depth_);
    const auto& hook = depth_ == 1 ? hook_ : nestedHook_;
    if (hook) hook();
    --depth_;
}

platform::PictureSurface& ProbeWindows::Surface(int index) {
    return Probe(index);
}

void ProbeWindows::ShowWindow(platform::Window window) {
    windowVisible_[window == platform::Window::Main ? 0 : 1] = true;
}

void ProbeWindows::HideWindow(platform::Window window) {
    windowVisible_[window == platform::Window::Main ? 0 : 1] = false;
}

bool ProbeWindows::WindowVisible(platform::Window window) const {
    return windowVisible_[window == platform::Window::Main ? 0 : 1];
}

void RunWatch::Begin(const emu::Machine& machine, const drivers::GameDriver& driver,
                     std::span<const std::uint8_t> image, bool singles) {
    machine_ = &machine;
    driver_ = &driver;
    expectedRom_.fill(0);
    for (const drivers::RomFileEntry& entry :
         singles ? driver.RomList.subspan(1) : driver.RomList.first(1)) {
        const std::size_t start = std::min<std::size_t>(entry.LoadOffset, image.size());
        const std::size_t length = std::min<std::size_t>(entry.Length, image.size() - start);
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(start), length,
                    expectedRom_.begin() + entry.LoadOffset);
    }
    std::fill(expectedRom_.begin() + GraphicsStart, expectedRom_.begin() + GraphicsEnd + 1, 0);
    first_ = true;
    screenWasReady_ = false;
}

const char* RunWatch::CheckFrame() {
    const emu::RunState& run = machine_->State();
    const pacmanhw::Board& board = machine_->Board();
    const std::uint8_t* memory = board.MachineMemory.data();
    if (first_) {
        std::memcpy(access_.data(), memory + pacmanhw::AccessPlaneBase, access_.size());
        first_ = false;
    }
    const std::int64_t frame = run.FramesCompleted - 1;  // the frame just run
    if (run.FrameCount != std::min<std::int64_t>(frame + 1, FrameCountLimit))
        return "FrameCount does not follow the frames run, capped at 544";
    if (run.HiScoreLoaded != (frame >= driver_->RestoreFrame))
        return "the hi-score restore did not happen exactly at the restore frame";
    if (screenWasReady_ && !board.ScreenReady) return "the first-draw gate closed again";
    screenWasReady_ = board.ScreenReady;
    if (std::memcmp(expectedRom_.data(), memory + pacmanhw::RomPlaneBase, expectedRom_.size()) != 0)
        return "the RomPlane changed during the run";
    if (std::memcmp(access_.data(), memory + pacmanhw::AccessPlaneBase, access_.size()) != 0)
        return "the AccessPlane changed during the run";
    return "";
}

}  // namespace probe
