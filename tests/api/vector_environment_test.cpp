// The vector environment's thread pool without Python: the same seeds give
// the same results on any number of threads, a board that ended is reset by
// its next step, and send and wait pair up; run asynchronously, each board
// follows its own actions whatever the threads and the order boards finish
// in. Also run under ThreadSanitizer.
#include "api/python/vector_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using velbor_python::AsyncBatch;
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
    double rewards[Boards];
    bool terminated[Boards], truncated[Boards];
    std::int64_t frames[Boards], scores[Boards];
    std::int32_t lives[Boards];
    const Batch out{rewards, terminated, truncated, frames, lives, scores};
    const auto keep = [&] {
        results.observations.insert(results.observations.end(), vector.Observations(),
                                    vector.Observations() + size * Boards);
        for (int i = 0; i < Boards; ++i) {
            results.rewards.push_back(rewards[i]);
            results.ends.push_back(static_cast<std::uint8_t>(terminated[i] * 2 + truncated[i]));
            results.frames.push_back(frames[i]);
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
    double rewards[2];
    bool terminated[2], truncated[2];
    std::int64_t frames[2], scores[2];
    std::int32_t lives[2];
    const Batch out{rewards, terminated, truncated, frames, lives, scores};
    vector.Reset(std::nullopt, out);
    int steps = 0;
    do {
        vector.Send({1, 0}, out);
        vector.Wait();
    } while (!terminated[0] && ++steps < 3000);
    ASSERT_TRUE(terminated[0]);
    EXPECT_EQ(lives[0], 0);
    EXPECT_FALSE(terminated[1]);
    vector.Send({1, 0}, out);
    vector.Wait();
    EXPECT_FALSE(terminated[0]);
    EXPECT_EQ(rewards[0], 0);
    EXPECT_EQ(lives[0], 3);
    EXPECT_LE(frames[0], 8) << "the no-op start of the new episode";
    EXPECT_GT(frames[1], frames[0]);
}

TEST(VectorEnvironment, SendAndWaitPairUp) {
    VectorEnvironment vector(2, BoardTest(velbor_python::Observation::Ram), 1, 2);
    double rewards[2];
    bool terminated[2], truncated[2];
    std::int64_t frames[2], scores[2];
    std::int32_t lives[2];
    const Batch out{rewards, terminated, truncated, frames, lives, scores};
    EXPECT_THROW(vector.Wait(), std::logic_error);
    vector.Send({0, 0}, out);
    EXPECT_THROW(vector.Send({0, 0}, out), std::logic_error);
    vector.Wait();
    EXPECT_THROW(vector.Send({0}, out), std::invalid_argument);
    EXPECT_THROW(vector.Send({0, 7}, out), std::invalid_argument);
}

// Board i's action at its step k: mostly up, so that boards end and are
// reset on the way.
int BoardAction(int board, int step) {
    const int mixed = (board * 7919 + step * 104729) % 13;
    return mixed < 8 ? 1 : (board + step) % 5;
}

// One board's results, step by step: reward, ends, frame and observation.
using BoardSteps = std::vector<std::string>;

std::string Entry(double reward, bool terminated, bool truncated, std::int64_t frame,
                  const std::uint8_t* observation, std::size_t size) {
    return std::to_string(reward) + " " + std::to_string(terminated * 2 + truncated) + " " +
           std::to_string(frame) + " " + std::string(observation, observation + size);
}

// Each board's first steps (after the reset) with BoardAction, received
// batch boards at a time; batch Boards steps all of them together.
std::vector<BoardSteps> PerBoard(int threads, int batch, int steps) {
    VectorEnvironment vector(Boards, BoardTest(velbor_python::Observation::Grey84), 40, threads,
                             batch);
    EXPECT_EQ(vector.BatchSize(), batch);
    const std::size_t size = vector.At(0).ObservationSize();
    std::vector<BoardSteps> boards(Boards);
    double rewards[Boards];
    bool terminated[Boards], truncated[Boards];
    std::int64_t frames[Boards], scores[Boards], ids[Boards];
    std::int32_t lives[Boards];
    const Batch out{rewards, terminated, truncated, frames, lives, scores};
    vector.Reset(std::nullopt, out);
    std::vector<int> last;
    for (int i = 0; i < Boards; ++i) {
        boards[i].push_back(
            Entry(0, false, false, frames[i], vector.Observations() + i * size, size));
        last.push_back(i);
    }
    const auto done = [&] {
        for (const BoardSteps& board : boards)
            if (static_cast<int>(board.size()) <= steps) return false;
        return true;
    };
    while (!done()) {
        std::vector<int> actions;
        for (const int i : last)
            actions.push_back(BoardAction(i, static_cast<int>(boards[i].size()) - 1));
        if (batch == Boards) {
            vector.Send(actions, out);
            vector.Wait();
            for (int i = 0; i < Boards; ++i)
                boards[i].push_back(Entry(rewards[i], terminated[i], truncated[i], frames[i],
                                          vector.Observations() + i * size, size));
            continue;
        }
        vector.SendTo(last, actions);
        const std::uint8_t* observations = vector.Receive({ids, out});
        last.clear();
        for (int k = 0; k < batch; ++k) {
            const int i = static_cast<int>(ids[k]);
            boards[i].push_back(Entry(rewards[k], terminated[k], truncated[k], frames[k],
                                      observations + k * size, size));
            last.push_back(i);
        }
    }
    for (BoardSteps& board : boards) board.resize(static_cast<std::size_t>(steps) + 1);
    return boards;
}

TEST(VectorEnvironment, AsyncBoardsFollowTheirOwnActions) {
    const std::vector<BoardSteps> together = PerBoard(2, Boards, 100);
    int ended = 0;
    for (const BoardSteps& board : together)
        for (const std::string& entry : board) ended += entry[entry.find(' ') + 1] != '0';
    EXPECT_GE(ended, 2) << "boards end on the way";
    for (const auto& [threads, batch] :
         std::vector<std::pair<int, int>>{{1, 2}, {3, 1}, {3, 2}, {Boards, 3}, {Boards, 4}})
        EXPECT_TRUE(PerBoard(threads, batch, 100) == together)
            << threads << " threads, batches of " << batch;
}

TEST(VectorEnvironment, AsyncSendsAndReceivesCheckTheirBoards) {
    EXPECT_THROW(VectorEnvironment(3, BoardTest(velbor_python::Observation::Ram), 1, 3, 4),
                 std::invalid_argument);
    VectorEnvironment vector(3, BoardTest(velbor_python::Observation::Ram), 1, 3, 1);
    double rewards[3];
    bool terminated[3], truncated[3];
    std::int64_t frames[3], scores[3], ids[3];
    std::int32_t lives[3];
    const Batch out{rewards, terminated, truncated, frames, lives, scores};
    const AsyncBatch async{ids, out};
    EXPECT_THROW(vector.Receive(async), std::logic_error);
    EXPECT_THROW(vector.SendTo({0, 3}, {0, 0}), std::invalid_argument);
    EXPECT_THROW(vector.SendTo({1, 1}, {0, 0}), std::invalid_argument);
    EXPECT_THROW(vector.SendTo({0, 1}, {0}), std::invalid_argument);
    EXPECT_THROW(vector.SendTo({0}, {5}), std::invalid_argument);
    EXPECT_EQ(vector.InFlight(), 0);
    vector.SendTo({2, 0}, {1, 1});
    EXPECT_THROW(vector.SendTo({0}, {1}), std::logic_error);
    EXPECT_THROW(vector.Send({0, 0, 0}, out), std::logic_error) << "all together needs a reset";
    vector.Receive(async);
    EXPECT_TRUE(ids[0] == 0 || ids[0] == 2);
    EXPECT_EQ(vector.InFlight(), 1);
    // A reset with a board in flight waits for it; then all step together.
    vector.Reset(std::nullopt, out);
    EXPECT_EQ(vector.InFlight(), 0);
    const std::vector<std::int64_t> reset(frames, frames + 3);
    vector.Send({0, 0, 0}, out);
    vector.Wait();
    const std::vector<std::int64_t> stepped(frames, frames + 3);
    vector.SendTo({0, 1, 2}, {0, 0, 0});
    std::vector<std::int64_t> seen;
    for (int k = 0; k < 3; ++k) {
        const std::uint8_t* ram = vector.Receive(async);
        const auto i = static_cast<std::size_t>(ids[0]);
        seen.push_back(ids[0]);
        EXPECT_GT(stepped[i], reset[i]);
        EXPECT_EQ(frames[0] - stepped[i], stepped[i] - reset[i]) << "board " << i;
        EXPECT_TRUE(std::equal(ram, ram + vector.At(0).ObservationSize(),
                               vector.Observations() + i * vector.At(0).ObservationSize()));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1, 2}));
    // Dropped with boards in flight: the destructor waits for them.
    vector.SendTo({1}, {1});
}

}  // namespace
