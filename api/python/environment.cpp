#include "api/python/environment.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

namespace velbor_python {
namespace {

void Check(velbor_status status) {
    if (status != VELBOR_OK) throw Error(status, velbor_last_error());
}

// The area reduction of one axis in whole numbers: each output pixel averages
// the source pixels under it, each weighted by the part of it that lies under
// the output pixel. Output pixel i is the sum of weights[i][k] times source
// pixel first[i] + k, over Source. Lengths are counted in 1/Output of a source
// pixel, so every weight is a whole number.
template <int Source, int Output>
struct AreaTaps {
    static constexpr int Taps = (Source + Output - 1) / Output + 1;  // the most pixels one covers
    std::array<int, Output> first{};
    std::array<std::array<std::uint32_t, Taps>, Output> weights{};  // 0 past the pixels covered

    constexpr AreaTaps() {
        for (int i = 0; i < Output; ++i) {
            const int start = i * Source, end = (i + 1) * Source;
            const int firstCovered = start / Output, pastCovered = (end + Output - 1) / Output;
            // Kept inside the source, so that every tap reads a pixel of it.
            first[i] = std::min(firstCovered, Source - Taps);
            for (int j = firstCovered; j < pastCovered; ++j)
                weights[i][j - first[i]] = static_cast<std::uint32_t>(
                    std::min((j + 1) * Output, end) - std::max(j * Output, start));
        }
    }
};

// The reduction repeats every Source / gcd source pixels, which make
// Output / gcd output pixels of their own: 8 x 24 pixels of the picture give
// 3 x 7 of the grey picture, so a block whose pixels did not change keeps its
// grey pixels.
constexpr int BlockWidth = VELBOR_WIDTH / std::gcd(VELBOR_WIDTH, GreySide);
constexpr int BlockHeight = VELBOR_HEIGHT / std::gcd(VELBOR_HEIGHT, GreySide);
constexpr int GreyBlockWidth = GreySide / std::gcd(VELBOR_WIDTH, GreySide);
constexpr int GreyBlockHeight = GreySide / std::gcd(VELBOR_HEIGHT, GreySide);
constexpr AreaTaps<BlockWidth, GreyBlockWidth> ColumnTaps;
constexpr AreaTaps<BlockHeight, GreyBlockHeight> RowTaps;

// Whether the block at (left, top) differs from its copy in seen; the rows
// that differ are copied there.
bool TakeBlockChange(const std::uint8_t* indices, std::uint8_t* seen, int top, int left) {
    bool changed = false;
    for (int y = top; y < top + BlockHeight; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * VELBOR_WIDTH + left;
        if (std::memcmp(indices + at, seen + at, BlockWidth) == 0) continue;
        std::memcpy(seen + at, indices + at, BlockWidth);
        changed = true;
    }
    return changed;
}

// The grey pixels of the block at (left, top): each output row first sums its
// source rows down the columns, then that sum along the row; the one division
// rounds to nearest.
void ReduceBlock(const std::uint8_t* indices, const std::array<std::uint32_t, 256>& luminance,
                 int top, int left, std::uint8_t* grey) {
    // At most 255000 x both block sizes: well inside 32 bits.
    constexpr std::uint32_t Whole = 1000 * BlockWidth * BlockHeight;
    for (int oy = 0; oy < GreyBlockHeight; ++oy) {
        std::array<std::uint32_t, BlockWidth> column{};
        for (int k = 0; k < RowTaps.Taps; ++k) {
            const std::uint8_t* from =
                indices + static_cast<std::ptrdiff_t>(top + RowTaps.first[oy] + k) * VELBOR_WIDTH +
                left;
            for (int x = 0; x < BlockWidth; ++x)
                column[x] += RowTaps.weights[oy][k] * luminance[from[x]];
        }
        std::uint8_t* to = grey + (top / BlockHeight * GreyBlockHeight + oy) * GreySide +
                           left / BlockWidth * GreyBlockWidth;
        for (int ox = 0; ox < GreyBlockWidth; ++ox) {
            std::uint32_t sum = 0;
            for (int k = 0; k < ColumnTaps.Taps; ++k)
                sum += ColumnTaps.weights[ox][k] * column[ColumnTaps.first[ox] + k];
            to[ox] = static_cast<std::uint8_t>((sum + Whole / 2) / Whole);
        }
    }
}

}  // namespace

Observation ObservationNamed(const std::string& name) {
    if (name == "rgb") return Observation::Rgb;
    if (name == "grey84") return Observation::Grey84;
    if (name == "ram") return Observation::Ram;
    throw std::invalid_argument("observation must be \"rgb\", \"grey84\" or \"ram\", not \"" +
                                name + "\"");
}

std::uint64_t Generator::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

std::uint64_t EntropySeed() {
    std::random_device device;
    return static_cast<std::uint64_t>(device()) << 32 | device();
}

Environment::Environment(const Options& options, std::optional<std::uint64_t> seed)
    : options_(options), generator_(seed.value_or(EntropySeed())) {
    if (options_.frameSkip < 1) throw std::invalid_argument("frame_skip must be 1 or more");
    if (!(options_.stickyActions >= 0 && options_.stickyActions <= 1))
        throw std::invalid_argument("sticky_actions must lie between 0 and 1");
    if (options_.maxFrames < 0) throw std::invalid_argument("max_frames must be 0 or more");
    if (options_.noopMax < 0) throw std::invalid_argument("noop_max must be 0 or more");
    Check(velbor_create(options_.game.c_str(),
                        options_.romDirectory ? options_.romDirectory->c_str() : nullptr, &board_));
    if (options_.observation == Observation::Grey84) {
        grey_.resize(static_cast<std::size_t>(GreySide) * GreySide);
        greySeen_.resize(static_cast<std::size_t>(VELBOR_WIDTH) * VELBOR_HEIGHT);
    }
    Reset(std::nullopt);
}

Environment::~Environment() {
    velbor_destroy(board_);
}

void Environment::Reset(std::optional<std::uint64_t> seed) {
    if (seed) generator_ = Generator(*seed);
    Check(velbor_reset(board_));
    if (options_.noopMax > 0) {
        const auto noops =
            static_cast<int>(generator_.Next() % static_cast<std::uint64_t>(options_.noopMax + 1));
        Check(velbor_step(board_, noops, 0));
    }
    previousAction_ = 0;
    score_ = velbor_score(board_);
    ended_ = false;
}

Outcome Environment::Step(int action) {
    if (action < 0 || action >= ActionCount)
        throw std::invalid_argument(
            "an action is 0 (no-op), 1 (up), 2 (right), 3 (left) or 4 "
            "(down), not " +
            std::to_string(action));
    if (ended_) throw std::logic_error("the episode has ended: reset the environment first");
    Outcome outcome;
    for (int frame = 0; frame < options_.frameSkip; ++frame) {
        int taken = action;
        if (options_.stickyActions > 0 && generator_.Uniform() < options_.stickyActions)
            taken = previousAction_;
        previousAction_ = taken;
        Check(velbor_step(board_, 1, ActionInputs[static_cast<std::size_t>(taken)]));
        if (velbor_game_over(board_)) {
            outcome.terminated = true;
            break;
        }
        if (options_.maxFrames > 0 && velbor_frame(board_) >= options_.maxFrames) {
            outcome.truncated = true;
            break;
        }
    }
    const std::uint32_t score = velbor_score(board_);
    outcome.reward = static_cast<std::int64_t>(score) - static_cast<std::int64_t>(score_);
    score_ = score;
    ended_ = outcome.terminated || outcome.truncated;
    return outcome;
}

std::vector<std::size_t> Environment::ObservationShape() const {
    switch (options_.observation) {
        case Observation::Rgb: return {VELBOR_HEIGHT, VELBOR_WIDTH, 3};
        case Observation::Grey84: return {GreySide, GreySide};
        case Observation::Ram: return {VELBOR_RAM_SIZE};
    }
    return {};
}

std::size_t Environment::ObservationSize() const {
    std::size_t size = 1;
    for (const std::size_t side : ObservationShape()) size *= side;
    return size;
}

const std::uint8_t* Environment::ObservationData() {
    switch (options_.observation) {
        case Observation::Rgb: return velbor_rgb(board_);
        case Observation::Grey84: Grey84(); return grey_.data();
        case Observation::Ram: return velbor_ram(board_);
    }
    return nullptr;
}

void Environment::CopyObservation(std::uint8_t* out) {
    const std::uint8_t* data = ObservationData();
    if (data != out) std::memcpy(out, data, ObservationSize());
}

void Environment::KeepRgbIn(std::uint8_t* buffer) {
    Check(velbor_keep_rgb_in(board_, buffer));
}

// The luminance of each pixel (ITU-R BT.601 weights, in thousandths), reduced
// by area to GreySide x GreySide in whole numbers, block by block: only the
// blocks whose pixels or colours changed since the last reduction are reduced
// again.
void Environment::Grey84() {
    const std::uint8_t* indices = velbor_indices(board_);
    const std::uint32_t* colours = velbor_colours(board_);
    const bool allChanged = std::memcmp(colours, greyColours_.data(), sizeof greyColours_) != 0;
    if (allChanged) {
        std::memcpy(greyColours_.data(), colours, sizeof greyColours_);
        for (std::size_t k = 0; k < greyLuminance_.size(); ++k) {
            const std::uint32_t c = colours[k];
            greyLuminance_[k] = 299 * (c & 0xFF) + 587 * (c >> 8 & 0xFF) + 114 * (c >> 16 & 0xFF);
        }
    }
    for (int top = 0; top < VELBOR_HEIGHT; top += BlockHeight)
        for (int left = 0; left < VELBOR_WIDTH; left += BlockWidth)
            // The block's copy is taken first, whatever the colours.
            if (TakeBlockChange(indices, greySeen_.data(), top, left) || allChanged)
                ReduceBlock(indices, greyLuminance_, top, left, grey_.data());
}

std::shared_ptr<EnvironmentState> Environment::Clone() const {
    auto state = std::make_shared<EnvironmentState>();
    velbor_state* board = nullptr;
    Check(velbor_clone_state(board_, &board));
    state->board.reset(board);
    state->generator = generator_.State();
    state->previousAction = previousAction_;
    state->score = score_;
    state->ended = ended_;
    return state;
}

void Environment::Restore(const EnvironmentState& state) {
    Check(velbor_restore_state(board_, state.board.get()));
    generator_ = Generator(state.generator);
    previousAction_ = state.previousAction;
    score_ = state.score;
    ended_ = state.ended;
}

}  // namespace velbor_python
