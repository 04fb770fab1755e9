// One game as a learning environment over the C library: the five actions of
// the 4-way stick, frames skipped with the action held, sticky actions and
// no-op starts drawn from the environment's own seeded generator, the reward
// as the change of the score, the end of the game and the frame limit, and
// the observation as the picture, its 84 x 84 greyscale reduction or the RAM.
#ifndef VELBOR_API_PYTHON_ENVIRONMENT_H
#define VELBOR_API_PYTHON_ENVIRONMENT_H

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/velbor.h"

namespace velbor_python {

// A failed call of the library, with its status.
class Error : public std::runtime_error {
  public:
    Error(velbor_status status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    velbor_status Status() const { return status_; }

  private:
    velbor_status status_;
};

enum class Observation { Rgb, Grey84, Ram };

// The observation kind of its name: "rgb", "grey84" or "ram".
Observation ObservationNamed(const std::string& name);

struct Options {
    std::string game;
    std::optional<std::string> romDirectory;
    int frameSkip = 4;                 // frames per step, 1 or more
    double stickyActions = 0.25;       // chance that a frame keeps the last frame's action
    std::int64_t maxFrames = 108'000;  // an episode is truncated here; 0: no limit
    Observation observation = Observation::Rgb;
    int noopMax = 0;  // a reset runs 0 .. noopMax frames of no action after it
};

constexpr int ActionCount = 5;  // no-op, up, right, left, down
constexpr std::array<std::uint32_t, ActionCount> ActionInputs{0, VELBOR_UP, VELBOR_RIGHT,
                                                              VELBOR_LEFT, VELBOR_DOWN};
constexpr int GreySide = 84;

// SplitMix64: a small generator whose whole state is one word, so that a
// cloned environment draws the same numbers on.
class Generator {
  public:
    explicit Generator(std::uint64_t seed = 0) : state_(seed) {}
    std::uint64_t Next();
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    std::uint64_t State() const { return state_; }

  private:
    std::uint64_t state_;
};

struct Outcome {
    std::int64_t reward = 0;
    bool terminated = false;
    bool truncated = false;
};

// The board's state with the environment's own: generator, last action, score.
struct EnvironmentState {
    std::unique_ptr<velbor_state, void (*)(velbor_state*)> board{nullptr, velbor_free_state};
    std::uint64_t generator = 0;
    int previousAction = 0;
    std::uint32_t score = 0;
    bool ended = false;
};

class Environment {
  public:
    // Throws Error when the board cannot be made.
    Environment(const Options& options, std::optional<std::uint64_t> seed);
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // Back to the first controlled frame, then the no-op frames; a seed
    // starts the generator again from it.
    void Reset(std::optional<std::uint64_t> seed);
    // frameSkip frames of the action (0 .. 4), fewer when the game ends or the
    // frame limit is reached. Throws once the episode has ended.
    Outcome Step(int action);
    bool Ended() const { return ended_; }

    // The observation now, in the board's buffers or the environment's own:
    // valid until the next step or reset.
    const std::uint8_t* ObservationData();
    // The same written to out (ObservationSize() bytes); nothing to copy when
    // out is where the picture is kept.
    void CopyObservation(std::uint8_t* out);
    // The RGB picture kept in buffer from now on (nullptr: the board's own).
    void KeepRgbIn(std::uint8_t* buffer);
    std::vector<std::size_t> ObservationShape() const;
    std::size_t ObservationSize() const;
    const std::uint8_t* Rgb() { return velbor_rgb(board_); }

    std::int64_t Frame() const { return velbor_frame(board_); }
    int Lives() const { return velbor_lives(board_); }
    std::uint32_t Score() const { return velbor_score(board_); }
    const Options& Settings() const { return options_; }

    std::shared_ptr<EnvironmentState> Clone() const;
    void Restore(const EnvironmentState& state);

  private:
    // Brings grey_ up to the picture.
    void Grey84();

    Options options_;
    velbor_board* board_ = nullptr;
    Generator generator_;
    int previousAction_ = 0;
    std::uint32_t score_ = 0;
    bool ended_ = false;
    // The grey picture, and the index picture and colours it was reduced from
    // with their luminances.
    std::vector<std::uint8_t> grey_, greySeen_;
    std::array<std::uint32_t, 256> greyColours_{}, greyLuminance_{};
};

// A seed from the system's entropy, for environments made without one.
std::uint64_t EntropySeed();

}  // namespace velbor_python

#endif
