// One board through the C library on the board-test program: frames per
// second with the RGB picture read after every step of four frames, and with
// no observation read, the two measured in turn. Each step takes a random
// direction or none, as env_bench.py's agent does; a game that ends is reset.
//   velbor_api_bench [ROM_DIR [FRAMES [ROUNDS]]]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "api/velbor.h"

namespace {

constexpr int FrameSkip = 4;
constexpr std::uint32_t Inputs[] = {0, VELBOR_UP, VELBOR_RIGHT, VELBOR_LEFT, VELBOR_DOWN};

// Frames per second over frames frames; sum collects a byte of each picture
// read, so that the reads cannot be left out.
double Measure(velbor_board* board, long frames, bool rgb, unsigned& sum) {
    std::uint64_t seed = 12345;
    const auto start = std::chrono::steady_clock::now();
    for (long done = 0; done < frames; done += FrameSkip) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        if (velbor_step(board, FrameSkip, Inputs[(seed >> 33) % 5]) != VELBOR_OK) std::abort();
        if (rgb) sum += velbor_rgb(board)[(done * 97) % (VELBOR_WIDTH * VELBOR_HEIGHT * 3)];
        if (velbor_game_over(board)) velbor_reset(board);
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return static_cast<double>(frames) / seconds.count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string romDirectory = argc > 1 && *argv[1] != 0 ? argv[1] : BOARDTEST_ROM_DIR;
    const long frames = argc > 2 ? std::atol(argv[2]) : 400'000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    velbor_board* board = nullptr;
    if (velbor_create("pacman", romDirectory.c_str(), &board) != VELBOR_OK) {
        std::fprintf(stderr, "velbor_api_bench: %s\n", velbor_last_error());
        return 1;
    }
    unsigned sum = 0;
    Measure(board, frames / 10, true, sum);  // warm up
    double bestRgb = 0, bestBare = 0;
    for (int round = 0; round < rounds; ++round) {
        const double rgb = Measure(board, frames, true, sum);
        const double bare = Measure(board, frames, false, sum);
        std::printf("round %d: %.0f frames/s with RGB, %.0f without an observation\n", round + 1,
                    rgb, bare);
        bestRgb = std::max(bestRgb, rgb);
        bestBare = std::max(bestBare, bare);
    }
    std::printf("c-api best: %.0f frames/s with RGB, %.0f without (checksum %u)\n", bestRgb,
                bestBare, sum & 0xFF);
    velbor_destroy(board);
    return 0;
}
