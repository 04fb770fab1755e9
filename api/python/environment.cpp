#include "api/python/environment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace velbor_python {
namespace {

void Check(velbor_status status) {
    if (status != VELBOR_OK) throw Error(status, velbor_last_error());
}

// Each output pixel averages the source pixels under it, each weighted by the
// part of it that lies under the output pixel (the "area" reduction).
AreaWeights AreaReduction(int source, int output) {
    AreaWeights area;
    const double scale = static_cast<double>(source) / output;
    for (int i = 0; i < output; ++i) {
        const double start = i * scale, end = (i + 1) * scale;
        const int first = static_cast<int>(std::floor(start));
        const int last = std::min(source, static_cast<int>(std::ceil(end)));
        area.first.push_back(first);
        area.count.push_back(last - first);
        area.offset.push_back(static_cast<int>(area.weights.size()));
        for (int j = first; j < last; ++j)
            area.weights.push_back(static_cast<float>(
                (std::min<double>(j + 1, end) - std::max<double>(j, start)) / scale));
    }
    return area;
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
    : options_(options),
      generator_(seed.value_or(EntropySeed())),
      columns_(AreaReduction(VELBOR_WIDTH, GreySide)),
      rows_(AreaReduction(VELBOR_HEIGHT, GreySide)) {
    if (options_.frameSkip < 1) throw std::invalid_argument("frame_skip must be 1 or more");
    if (!(options_.stickyActions >= 0 && options_.stickyActions <= 1))
        throw std::invalid_argument("sticky_actions must lie between 0 and 1");
    if (options_.maxFrames < 0) throw std::invalid_argument("max_frames must be 0 or more");
    if (options_.noopMax < 0) throw std::invalid_argument("noop_max must be 0 or more");
    Check(velbor_create(options_.game.c_str(),
                        options_.romDirectory ? options_.romDirectory->c_str() : nullptr, &board_));
    if (options_.observation == Observation::Grey84)
        grey_.resize(static_cast<std::size_t>(GreySide) * GreySide);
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
        case Observation::Grey84: Grey84(grey_.data()); return grey_.data();
        case Observation::Ram: return velbor_ram(board_);
    }
    return nullptr;
}

void Environment::CopyObservation(std::uint8_t* out) {
    if (options_.observation == Observation::Grey84) {
        Grey84(out);
        return;
    }
    const std::uint8_t* data = ObservationData();
    if (data != out) std::memcpy(out, data, ObservationSize());
}

void Environment::KeepRgbIn(std::uint8_t* buffer) {
    Check(velbor_keep_rgb_in(board_, buffer));
}

// The luminance of each pixel (ITU-R BT.601 weights), reduced by area to
// GreySide x GreySide: first along the rows, then down the columns.
void Environment::Grey84(std::uint8_t* out) const {
    const std::uint8_t* indices = velbor_indices(board_);
    const std::uint32_t* colours = velbor_colours(board_);
    std::array<float, 256> luminance;
    for (std::size_t k = 0; k < luminance.size(); ++k) {
        const std::uint32_t c = colours[k];
        luminance[k] = 0.299f * static_cast<float>(c & 0xFF) +
                       0.587f * static_cast<float>(c >> 8 & 0xFF) +
                       0.114f * static_cast<float>(c >> 16 & 0xFF);
    }
    std::vector<float> narrowed(static_cast<std::size_t>(VELBOR_HEIGHT) * GreySide);
    for (int y = 0; y < VELBOR_HEIGHT; ++y) {
        const std::uint8_t* row = indices + static_cast<std::ptrdiff_t>(y) * VELBOR_WIDTH;
        float* to = narrowed.data() + static_cast<std::ptrdiff_t>(y) * GreySide;
        for (int x = 0; x < GreySide; ++x) {
            const float* w = columns_.weights.data() + columns_.offset[x];
            const std::uint8_t* from = row + columns_.first[x];
            float sum = 0;
            for (int k = 0; k < columns_.count[x]; ++k) sum += w[k] * luminance[from[k]];
            to[x] = sum;
        }
    }
    std::array<float, GreySide> line;
    for (int y = 0; y < GreySide; ++y) {
        line.fill(0);
        const float* w = rows_.weights.data() + rows_.offset[y];
        for (int k = 0; k < rows_.count[y]; ++k) {
            const float* from =
                narrowed.data() + static_cast<std::ptrdiff_t>(rows_.first[y] + k) * GreySide;
            for (int x = 0; x < GreySide; ++x) line[x] += w[k] * from[x];
        }
        for (int x = 0; x < GreySide; ++x)
            out[y * GreySide + x] = static_cast<std::uint8_t>(std::min(255.0f, line[x] + 0.5f));
    }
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
