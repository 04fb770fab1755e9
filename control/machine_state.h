// The whole machine's state: in memory (MachineState, for rewind and clones)
// and as a file. Only what the running machine cannot rebuild is kept: the
// CPU registers, the RamPlane (RAM, latches and I/O as the CPU wrote them),
// the board's latches, input and first-draw gate, the sound generator's
// voices and filter, and the run's counters. The ROM images and access types
// come from the ROM set and the driver; the decoded graphics and the
// renderers' frames are rebuilt, so the next picture after a load is whole.
//
// File: the frame of chunk_file.h under the magic "VELBSTAT", with the
// chunks CPU, RAM, BORD, SOND, RUN and KEYS.
#ifndef VELBOR_CONTROL_MACHINE_STATE_H
#define VELBOR_CONTROL_MACHINE_STATE_H

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "control/chunk_file.h"
#include "control/keyboard.h"
#include "hardware/board_state.h"
#include "hardware/sound_generator.h"
#include "z80/z80.h"

namespace emu {

// The run's counters a state carries.
struct RunCounters {
    std::int32_t FrameCount = 0;
    std::int16_t SkipCount = 0;
    bool HiScoreLoaded = false;
    std::uint32_t InterruptRequest = 0;
    std::int64_t FramesCompleted = 0;
    bool operator==(const RunCounters&) const = default;
};

// Everything of the state but the RamPlane.
struct MachineFields {
    Z80Registers Registers{};
    pacmanhw::InputState Input{};
    pacmanhw::BoardLatches Latches{};
    std::uint8_t DipSwitches = 0;
    bool ScreenReady = false;
    pacmanhw::SoundState Sound{};
    RunCounters Run{};
    KeyboardState Keys{};
};

struct MachineState : MachineFields {
    std::array<std::uint8_t, 0x10000> Ram{};  // the RamPlane
};

constexpr std::uint32_t StateFormatVersion = 1;

std::vector<std::uint8_t> EncodeState(const MachineState& state, const StateOwner& owner);

// The state in the bytes, refused unless they are a whole, undamaged state
// file of a format this program reads, made by the same game and ROM set.
std::variant<MachineState, StateRefusal> DecodeState(std::span<const std::uint8_t> bytes,
                                                     const StateOwner& expected);

}  // namespace emu

#endif
