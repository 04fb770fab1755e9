#include "tests/support/machine_probe.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace probe {
namespace {

constexpr std::int32_t GraphicsStart = 0x4000, GraphicsEnd = 0x6000;  // cleared after decoding
constexpr std::int32_t FrameCountLimit = 544;

}  // namespace

ProbeSurface::ProbeSurface(int scale, bool logReports)
    : extentWidth_(pacmanhw::ScreenWidth * scale),
      extentHeight_(pacmanhw::ScreenHeight * scale),
      stride_(extentWidth_ + Margin),
      logReports_(logReports),
      pixels_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(extentHeight_ + Margin),
              MarginFill),
      reported_(pixels_) {}

void ProbeSurface::Clear() {
    for (int y = 0; y < height_; ++y) {
        std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(At(0, y)), width_, 0u);
        std::fill_n(reported_.begin() + static_cast<std::ptrdiff_t>(At(0, y)), width_, 0u);
    }
}

void ProbeSurface::Resize(int width, int height) {
    width = std::clamp(width, 0, extentWidth_);
    height = std::clamp(height, 0, extentHeight_);
    if (width == width_ && height == height_) return;
    std::fill(pixels_.begin(), pixels_.end(), MarginFill);
    width_ = width;
    height_ = height;
    Clear();
    reported_ = pixels_;
}

platform::PixelBuffer ProbeSurface::Buffer() {
    return {pixels_.data(), width_, height_, stride_, 0};
}

void ProbeSurface::RowsDrawn(int first, int count) {
    ++reports_;
    if (logReports_) reports.push_back({first, count});
    for (int y = first; y < first + count; ++y) {
        if (y < 0 || y >= height_) {
            outside_ += width_;
            continue;
        }
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t colour = pixels_[At(x, y)];
            if (!InPalette(colour)) ++foreign_;
            reported_[At(x, y)] = colour;
        }
    }
}

std::uint32_t ProbeSurface::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[At(x, y)];
}

std::int64_t ProbeSurface::OutsidePixels() const {
    std::int64_t outside = outside_;
    const int rows = static_cast<int>(pixels_.size()) / stride_;
    for (int y = 0; y < rows; ++y) {
        for (int x = y < height_ ? width_ : 0; x < stride_; ++x)
            outside += pixels_[At(x, y)] != MarginFill;
    }
    return outside;
}

std::int64_t ProbeSurface::UnreportedPixels() const {
    std::int64_t unreported = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) unreported += pixels_[At(x, y)] != reported_[At(x, y)];
    }
    return unreported;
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
