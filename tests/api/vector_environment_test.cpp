// The vector environment's thread pool without Python: the same seeds give
// the same results on any number of threads, a board that ended is reset by
// its next step, and send and wait pair up. Also run under ThreadSanitizer.
#include "api/python/vector_environment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using velbor_python::Batch;
using velbor_python::Options;
using velbor_python::VectorEnvironment;

constexpr int Boards = 5;

struct Results {
    std::vector<std::uint8_t> observations;
    std::vector<double> rewards;
    std::vector<std::uint8_t> ends;  // terminated * 2 + truncated
    std::vector<std::int64_t> frames;
    bool operator==(const Results&) const = default;
};

// The arrays a batch of N boards' results land in.
template <int N>
struct BatchArrays {
    double rewards[N];
    bool terminated[N], truncated[N];
    std::int64_t frames[N], scores[N];
    std::int32_t lives[N];
    Batch View() { return {rewards, terminated, truncated, frames, lives, scores}; }
};

Options BoardTest(velbor_python::Observation observation) {
    Options options;
    options.game = "pacman";
    options.romDirectory = BOARDTEST_ROM_DIR;
    options.observation = observation;
    options.noopMax = 8;
    return options;
}

// 120 steps, the actions mostly up, so that boards end and are reset.
Results Steps(int threads, velbor_python::Observation observation) {
    VectorEnvironment vector(Boards, BoardTest(observation), 40, threads);
    EXPECT_EQ(vector.Threads(), threads);
    const std::size_t size = vector.At(0).ObservationSize();
    Results results;
    BatchArrays<Boards> batch;
    const Batch out = batch.View();
    const auto keep = [&] {
        results.observations.insert(results.observations.end(), vector.Observations(),
                                    vector.Observations() + size * Boards);
        for (int i = 0; i < Boards; ++i) {
            results.rewards.push_back(batch.rewards[i]);
            results.ends.push_back(
                static_cast<std::uint8_t>(batch.terminated[i] * 2 + batch.truncated[i]));
            results.frames.push_back(batch.frames[i]);
        }
    };
    vector.Reset(std::nullopt, out);
    keep();
    std::uint64_t draw = 9;
    for (int step = 0; step < 120; ++step) {
        std::vector<int> actions;
        for (int i = 0; i < Boards; ++i) {
            draw = draw * 6364136223846793005u + 1442695040888963407u;
            actions.push_back((draw >> 60) < 10 ? 1 : static_cast<int>((draw >> 33) % 5));
        }
        vector.Send(actions, out);
        vector.Wait();
        keep();
    }
    return results;
}

TEST(VectorEnvironment, AnyThreadCountGivesTheSameResults) {
    for (const auto observation :
         {velbor_python::Observation::Rgb, velbor_python::Observation::Grey84}) {
        const Results one = Steps(1, observation);
        int ended = 0;
        for (const std::uint8_t end : one.ends) ended += end != 0;
        EXPECT_GE(ended, 2) << "boards end on the way";
        EXPECT_TRUE(Steps(3, observation) == one);
        EXPECT_TRUE(Steps(Boards, observation) == one);
    }
}

TEST(VectorEnvironment, AnEndedBoardIsResetByItsNextStep) {
    VectorEnvironment vector(2, BoardTest(velbor_python::Observation::Ram), 1, 2);
    BatchArrays<2> batch;
    const Batch out = batch.View();
    vector.Reset(std::nullopt, out);
    int steps = 0;
    do {
        vector.Send({1, 0}, out);
        vector.Wait();
    } while (!batch.terminated[0] && ++steps < 3000);
    ASSERT_TRUE(batch.terminated[0]);
    EXPECT_EQ(batch.lives[0], 0);
    EXPECT_FALSE(batch.terminated[1]);
    vector.Send({1, 0}, out);
    vector.Wait();
    EXPECT_FALSE(batch.terminated[0]);
    EXPECT_EQ(batch.rewards[0], 0);
    EXPECT_EQ(batch.lives[0], 3);
    EXPECT_LE(batch.frames[0], 8) << "the no-op start of the new episode";
    EXPECT_GT(batch.frames[1], batch.frames[0]);
}

TEST(VectorEnvironment, SendAndWaitPairUp) {
    VectorEnvironment vector(2, BoardTest(velbor_python::Observation::Ram), 1, 2);
    BatchArrays<2> batch;
    const Batch out = batch.View();
    EXPECT_THROW(vector.Wait(), std::logic_error);
    vector.Reset(std::nullopt, out);
    const std::int64_t reset[2] = {batch.frames[0], batch.frames[1]};
    vector.Send({0, 0}, out);
    EXPECT_THROW(vector.Send({0, 0}, out), std::logic_error);
    EXPECT_THROW(vector.Reset(std::nullopt, out), std::logic_error);
    vector.Wait();
    EXPECT_EQ(batch.frames[0], reset[0] + 4) << "the step sent, not a reset";
    EXPECT_EQ(batch.frames[1], reset[1] + 4);
    EXPECT_THROW(vector.Send({0}, out), std::invalid_argument);
    EXPECT_THROW(vector.Send({0, 7}, out), std::invalid_argument);
}

}  // namespace
