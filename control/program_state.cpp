#include "control/program_state.h"

#include "control/display_modes.h"
#include "control/frame_pacing.h"
#include "control/gamepad_input.h"
#include "control/hiscore_store.h"
#include "control/keyboard.h"
#include "control/run_loop.h"
#include "control/services.h"
#include "drivers/describe_driver.h"
#include "drivers/modules.h"
#include "hardware/board_state.h"
#include "hardware/graphics_decoder.h"
#include "hardware/memory_planes.h"
#include "hardware/sound_generator.h"
#include "hardware/tile_tables.h"

namespace emu {

void ResetProgramState() {
    ResetRunLoop();
    ResetDisplayMode();
    ResetHiScoreStore();
    ResetKeyboardState();
    ResetGamepadState();
    Settings() = {};
    Pacing() = {};
    drivers::DescribeDriver(drivers::pacman::Driver);  // the start-up driver, fresh tile tables
    pacmanhw::ResetBoardState();
    pacmanhw::ResetSoundGenerator();
    pacmanhw::MachineMemory.fill(0);
    pacmanhw::Frames = {};
    pacmanhw::TilePixels = {};
    pacmanhw::SpritePixels = {};
}

}  // namespace emu
