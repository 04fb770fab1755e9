// A host for the machine that watches every frame of a run: picture surfaces
// that check where and in what colour the renderers draw and which rows they
// report, a window system whose event pump runs a hook once per frame and
// notices nested pumps, and a watch that checks, after every frame, what a run
// must never change. Shared by the fuzz target and the tests; it allocates
// nothing per frame unless a surface is told to log its reports.
#ifndef VELBOR_TESTS_SUPPORT_MACHINE_PROBE_H
#define VELBOR_TESTS_SUPPORT_MACHINE_PROBE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "control/machine.h"
#include "drivers/game_driver.h"
#include "hardware/board.h"
#include "platform/picture_surface.h"
#include "platform/window_system.h"

namespace probe {

// One RowsDrawn call: rows first .. first + count - 1.
struct RowsReport {
    int first, count;
    bool operator==(const RowsReport&) const = default;
};

// Keeps a grid of up to scale x the screen's size in a buffer with Margin
// more pixels to the right of and below the largest grid, filled with
// MarginFill: a pixel drawn there, or a row reported outside the grid, counts
// as drawn outside. Every row reported drawn is checked for colours that are
// not in the running driver's palettes and copied aside, so that pixels drawn
// in rows never reported show too. With logReports it also keeps every report.
class ProbeSurface final : public platform::PictureSurface {
  public:
    static constexpr int Margin = 8;
    static constexpr std::uint32_t MarginFill = 0xA5A5A5A5;  // no 0x00BBGGRR colour

    explicit ProbeSurface(int scale, bool logReports = false);
    // The board whose palettes the colours drawn must come from.
    void WatchBoard(const pacmanhw::Board* board) { board_ = board; }

    void Clear() override;
    // Cut to the largest grid.
    void Resize(int width, int height) override;
    void Place(const platform::Placement&) override {}
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    bool Visible() const override { return visible_; }
    platform::PixelBuffer Buffer() override;
    void RowsDrawn(int first, int count) override;

    // 0 outside the grid.
    std::uint32_t Pixel(int x, int y) const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::int64_t Reports() const { return reports_; }
    // Pixels of the margin not holding MarginFill, and those of rows reported
    // outside the grid.
    std::int64_t OutsidePixels() const;
    std::int64_t ForeignColours() const { return foreign_; }
    // Grid pixels that differ from the copy the reports took: drawn unreported.
    std::int64_t UnreportedPixels() const;
    // Row by row, Stride() pixels per row, margin included.
    std::span<const std::uint32_t> Pixels() const { return pixels_; }
    int Stride() const { return stride_; }

    std::vector<RowsReport> reports;  // with logReports only

  private:
    bool InPalette(std::uint32_t colour);
    std::size_t At(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_) +
               static_cast<std::size_t>(x);
    }

    const pacmanhw::Board* board_ = nullptr;
    int extentWidth_, extentHeight_, stride_;
    int width_ = 0, height_ = 0;
    bool logReports_;
    bool visible_ = false;
    std::vector<std::uint32_t> pixels_, reported_;
    std::int64_t reports_ = 0, outside_ = 0, foreign_ = 0;
    const drivers::PaletteTable* sortedFrom_ = nullptr;
    std::array<std::uint32_t, 128> sortedColours_{};
};

// A window system without windows. PumpEvents runs the hook at the outermost
// level; a pump inside a pump (a nested run, or the layout pump of a display
// switch made by the hook) runs the nested hook instead, if there is one, and
// is counted in MaxDepth.
class ProbeWindows final : public platform::WindowSystem {
  public:
    ProbeWindows();

    void PumpEvents() override;
    platform::PictureSurface& Surface(int index) override;
    void ShowWindow(platform::Window window) override;
    void HideWindow(platform::Window window) override;
    bool WindowVisible(platform::Window window) const override;
    void PlaceWindow(platform::Window, int, int, int, int) override {}
    int DisplayWidth() const override { return 1024; }
    int DisplayHeight() const override { return 768; }
    void SetCaption(const std::string&) override {}
    void SetPlayItemsEnabled(bool enabled) override { playItemsEnabled_ = enabled; }
    void SetStopEmulationEnabled(bool enabled) override { stopEnabled_ = enabled; }

    void SetHook(std::function<void()> hook) { hook_ = std::move(hook); }
    // The board whose palettes both surfaces check colours against.
    void WatchBoard(const pacmanhw::Board* board) {
        main_.WatchBoard(board);
        fullScreen_.WatchBoard(board);
    }
    void SetNestedHook(std::function<void()> hook) { nestedHook_ = std::move(hook); }
    ProbeSurface& Probe(int index) { return index == 0 ? main_ : fullScreen_; }
    std::int64_t Pumps() const { return pumps_; }
    int MaxDepth() const { return maxDepth_; }
    bool PlayItemsEnabled() const { return playItemsEnabled_; }
    bool StopEmulationEnabled() const { return stopEnabled_; }

  private:
    ProbeSurface main_{1}, fullScreen_{2};
    std::array<bool, 2> windowVisible_{true, false};
    std::function<void()> hook_, nestedHook_;
    std::int64_t pumps_ = 0;
    int depth_ = 0, maxDepth_ = 0;
    bool playItemsEnabled_ = true, stopEnabled_ = false;
};

// What a run must leave alone, checked after every frame: the RomPlane as the
// loader filled it (the graphics images cleared once decoded), the AccessPlane
// as set up, and the frame counter and the two one-way flags of the run.
class RunWatch {
  public:
    // image: the bytes of the driver's combined file, or, with singles, the
    // image its single files were cut from at their load offsets.
    void Begin(const emu::Machine& machine, const drivers::GameDriver& driver,
               std::span<const std::uint8_t> image, bool singles);
    // Called from the event pump of each frame; returns the first broken
    // invariant, or an empty text.
    const char* CheckFrame();

  private:
    const emu::Machine* machine_ = nullptr;
    const drivers::GameDriver* driver_ = nullptr;
    std::array<std::uint8_t, 0x10000> expectedRom_{};
    std::array<std::uint8_t, 0x10000> access_{};
    bool first_ = true, screenWasReady_ = false;
};

}  // namespace probe

#endif
