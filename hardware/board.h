// The board as one object: its memory planes, latches, input state, tile
// tables and frames, decoded graphics, sound generator, first-draw gate and
// the running driver's palettes. Every block of the board is a member
// function here, defined in the block's own file; nothing of the board lives
// outside the object, so boards can be copied, compared and run side by side.
#ifndef VELBOR_HARDWARE_BOARD_H
#define VELBOR_HARDWARE_BOARD_H

#include <cstdint>

#include "hardware/board_state.h"
#include "hardware/graphics_decoder.h"
#include "hardware/memory_planes.h"
#include "hardware/palette_table.h"
#include "hardware/sound_generator.h"
#include "hardware/tile_tables.h"
#include "z80/z80.h"

namespace platform {
class PictureSurface;
}

namespace pacmanhw {

// The DIP switches as the board reads them at 0x5080.
constexpr std::uint8_t DefaultDipSwitches = 201;

struct Board {
    MachineMemoryBlock MachineMemory{};
    InputState Input{};
    BoardLatches Latches{};
    std::uint8_t DipSwitches = DefaultDipSwitches;
    bool ScreenReady = false;                      // while false the renderers draw nothing
    const PaletteTable* Palette = &BlackPalettes;  // the running driver's palettes
    TileTables Tiles{};
    FrameBuffer Frames{};
    TileImages TilePixels{};
    SpriteImages SpritePixels{};
    SoundState Sound{};

    bool operator==(const Board&) const = default;

    // ---- memory (memory_planes) ----
    std::uint8_t& RamByte(std::uint16_t address) { return MachineMemory[RamPlaneBase + address]; }
    std::uint8_t& RomByte(std::uint16_t address) { return MachineMemory[RomPlaneBase + address]; }
    std::uint8_t& AccessByte(std::uint16_t address) {
        return MachineMemory[AccessPlaneBase + address];
    }

    // ---- the address decoder (io_handlers) ----
    std::uint8_t ReadHandler(std::uint16_t address);
    void WriteHandler(std::uint16_t address, std::uint8_t value);
    // The two handlers as EXECZ80's handler block, this board as its context.
    MemoryHandlers Handlers();
    // Draws the three BCD bytes at source as decimal digits into the eight
    // video-RAM cells ending at screen (leftmost cell), through WriteHandler.
    void RefreshHiScoreDisplay(std::uint16_t source, std::uint16_t screen);

    // ---- the CPU (board_cpu) ----
    // EXECZ80's work through the board's own build of the core, whose handlers
    // are the decoder's code inlined; the request is raised between calls.
    void RunCpu(Z80Registers& registers, std::int32_t& cycleBudget,
                std::uint32_t& interruptRequest);

    // ---- graphics (graphics_decoder) ----
    void DecodeTiles();
    void DecodeSprites();
    // Installs the running driver's palettes: their colours reach every row of
    // the surface on the next drawn frame.
    void UsePalettes(const PaletteTable* palettes);
    // The tile images changed: every cell composed so far is flagged dirty and
    // composed afresh on the next drawn frame.
    void ForgetComposedTiles();

    // ---- the picture (screen_renderer, scanline_renderer) ----
    // The dirty tiles into the tile layer.
    void ComposeTiles();
    // Draws on the surface the display mode selects: the rows of the picture
    // that changed since the last drawn frame, at 1:1 or doubled with scan lines.
    void RedrawScreen(platform::PictureSurface& surface);
    void RedrawScreenScanLines(platform::PictureSurface& surface);
    // Both redraws: each emulated pixel scale surface pixels wide on surface row scale * y.
    void DrawPicture(platform::PictureSurface& surface, int scale);
    // Every row reaches the surface on the next drawn frame.
    void ForceFullRedraw();
    // The colour the surface shows at emulated pixel (x, y); 0 outside the screen.
    std::uint32_t ShownColour(int x, int y) const;

    // ---- sound (sound_generator) ----
    // Takes the frequencies, waveforms and volumes from the RamPlane; an
    // accumulator whose registers the CPU changed since the last frame takes
    // the value written.
    void LoadSoundRegisters();
    // One frame: the registers from the RamPlane, the voices mixed (silence
    // while the enable bit is clear), the DC level removed and the result
    // scaled to 16-bit samples.
    void GenerateSoundFrame(const WaveformProm& prom, SoundFrame& samples);
};

}  // namespace pacmanhw

#endif
