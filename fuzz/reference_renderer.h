// A reference model of the picture for the fuzz target: the drawing steps the
// board's pictures have always followed (compose, the redraw under the dirty
// flags, the sprite pass that flags the cells under each sprite) written out
// one pixel at a time in colours, on frame buffers, dirty flags and picture
// surfaces of its own. Stepped once per frame, it reads the same video RAM,
// sprite registers, decoded graphics and palettes as the machine's board, so
// its surfaces must equal the probe's wherever the picture is visible.
#ifndef VELBOR_FUZZ_REFERENCE_RENDERER_H
#define VELBOR_FUZZ_REFERENCE_RENDERER_H

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "hardware/board.h"
#include "tests/support/machine_probe.h"

namespace probe {

// What the run loop did in the frame whose pump this is.
struct FrameDrawn {
    bool drawn;      // the draw step ran: not a skipped frame
    bool scanLines;  // with the scan-line renderer
    int fullScreen;  // the display mode, which picks the surface
};

class ReferenceRenderer {
  public:
    // A run's start on the board: black buffers and surfaces, video RAM all
    // 0, windowed.
    explicit ReferenceRenderer(const pacmanhw::Board& board);

    void Step(const FrameDrawn& frame);

    // Pixels of the surface that differ from the probe's, left out the place
    // where HiddenCell lands at the given scale (outside the picture).
    std::int64_t Differences(int surface, const ProbeSurface& probe, int scale) const;

  private:
    struct Surface {
        int width, height;
        std::vector<std::uint32_t> pixels;
    };

    void SwitchDisplay(int fullScreen);
    void NoteVideoWrites();
    void ComposeTiles();
    void RedrawTiles(bool scanLines);
    void DrawSprites(bool scanLines);
    void Plot(bool scanLines, int x, int y, std::uint32_t colour);
    void Set(int x, int y, std::uint32_t colour);

    // Colours 0x00BBGGRR, indexed [x][y], HiddenCell at 224..231, 288..295.
    static constexpr int FrameWidth = 232, FrameHeight = 296;
    using Frame = std::array<std::array<std::uint32_t, FrameHeight>, FrameWidth>;

    std::uint8_t Ram(int address) const;
    std::uint32_t PaletteColour(int palette, int index) const;

    const pacmanhw::Board* board_;
    std::unique_ptr<Frame> composed_, shown_;
    std::array<bool, pacmanhw::VideoOffsets> dirty_{};
    std::array<std::uint8_t, 2 * pacmanhw::VideoOffsets> videoCopy_{};  // codes, then colours
    std::array<Surface, 2> surfaces_;
    int fullScreen_ = 0;
};

}  // namespace probe

#endif
