// One board through the C library on the board-test program: frames per
// second with the RGB picture read after every step of four frames, and with
// no observation read, the two measured in turn. Each step takes a random
// direction or none, as env_bench.py's agent does; a game that ends is reset.
// With --for, the RGB run alone for SECONDS of wall time, begun at the Unix
// time START when given, so that copies started together run at the same time
// (env_bench.py's measure of the machine's own scaling).
//   velbor_api_bench [ROM_DIR [FRAMES [ROUNDS]]]
//   velbor_api_bench --for SECONDS [--start-at START] [ROM_DIR]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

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

// Frames per second of RGB steps for seconds of wall time, in runs of 4000
// frames.
double MeasureFor(velbor_board* board, double seconds, unsigned& sum) {
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    do {
        Measure(board, 4000, true, sum);
        frames += 4000;
        elapsed = std::chrono::steady_clock::now() - start;
    } while (elapsed.count() < seconds);
    return static_cast<double>(frames) / elapsed.count();
}

// --for SECONDS [--start-at START] [ROM_DIR]
int RunFor(int argc, char** argv) {
    const double seconds = std::atof(argv[2]);
    int next = 3;
    if (argc > next + 1 && std::string(argv[next]) == "--start-at") {
        const std::chrono::duration<double> at(std::atof(argv[next + 1]));
        std::this_thread::sleep_until(std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(at)));
        next += 2;
    }
    const std::string romDirectory = argc > next ? argv[next] : BOARDTEST_ROM_DIR;
    velbor_board* board = nullptr;
    if (velbor_create("pacman", romDirectory.c_str(), &board) != VELBOR_OK) {
        std::fprintf(stderr, "velbor_api_bench: %s\n", velbor_last_error());
        return 1;
    }
    unsigned sum = 0;
    Measure(board, 4000, true, sum);  // warm up
    std::printf("c-api for %.1f s: %.0f frames/s with RGB (checksum %u)\n", seconds,
                MeasureFor(board, seconds, sum), sum & 0xFF);
    velbor_destroy(board);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--for") return RunFor(argc, argv);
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
