// A recording of a run's input: from power-on, the keys the board saw in
// every frame, run-length coded, and the bytes the hi-score restore put into
// RAM, so that a replay gives the same RAM, picture and sound bit for bit
// whatever the settings store holds by then. File: the frame of chunk_file.h
// under the magic "VELBRECD", with the chunks HISC and INPT.
#ifndef VELBOR_CONTROL_INPUT_RECORDING_H
#define VELBOR_CONTROL_INPUT_RECORDING_H

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "control/chunk_file.h"
#include "hardware/board_state.h"

namespace emu {

// The ten key flags as bits, in InputState's order.
std::uint16_t InputBits(const pacmanhw::InputState& input);
pacmanhw::InputState InputOfBits(std::uint16_t bits);

struct InputRun {
    std::uint16_t bits;
    std::uint32_t frames;
    bool operator==(const InputRun&) const = default;
};

struct InputRecording {
    bool hiScoreRestored = false;
    std::vector<std::uint8_t> hiScore;  // the restored bytes, in the driver's range order
    std::vector<InputRun> runs;
    bool operator==(const InputRecording&) const = default;

    void Append(std::uint16_t bits);
    std::int64_t Frames() const;
};

std::vector<std::uint8_t> EncodeRecording(const InputRecording& recording, const StateOwner& owner);
std::variant<InputRecording, StateRefusal> DecodeRecording(std::span<const std::uint8_t> bytes,
                                                           const StateOwner& expected);

// Plays a recording back a frame at a time.
class InputPlayer {
  public:
    explicit InputPlayer(InputRecording recording) : recording_(std::move(recording)) {}
    // The input of the next frame; nothing once the recording has ended.
    std::optional<std::uint16_t> Next();
    // True once every recorded frame has been taken.
    bool Ended() const;
    const InputRecording& Recording() const { return recording_; }

  private:
    InputRecording recording_;
    std::size_t run_ = 0;
    std::uint32_t taken_ = 0;  // frames of run_ already played
};

}  // namespace emu

#endif
