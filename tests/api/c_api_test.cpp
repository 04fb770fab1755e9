// The C library on the board-test program (a pacman set): creation and its
// errors, the reset to play, steps, the views, score, lives and game over,
// states, and boards on threads of their own. Expectations come from the
// program's source (boardtest.asm): where the player starts, where the dots
// lie, what a dot is worth, the three lives of DIP switches 0xC9.
#include "api/velbor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "drivers/catalogue.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t RamSize = VELBOR_RAM_SIZE;
constexpr std::size_t RgbSize = VELBOR_WIDTH * VELBOR_HEIGHT * 3;
constexpr std::size_t PixelCount = VELBOR_WIDTH * VELBOR_HEIGHT;

// Addresses in the RAM view (0x4000 on).
constexpr std::size_t GameState = 0x4E00 - VELBOR_RAM_ADDRESS;
constexpr std::size_t PlayerX = 0x4C10 - VELBOR_RAM_ADDRESS;  // slot 1's left edge
constexpr std::uint8_t Playing = 3;
constexpr int StartX = 108;

const char* const SingleFiles[] = {"pacman.6e", "pacman.6f", "pacman.6h",
                                   "pacman.6j", "pacman.5e", "pacman.5f"};

struct BoardDeleter {
    void operator()(velbor_board* board) const { velbor_destroy(board); }
};
using Board = std::unique_ptr<velbor_board, BoardDeleter>;

struct StateDeleter {
    void operator()(velbor_state* state) const { velbor_free_state(state); }
};
using State = std::unique_ptr<velbor_state, StateDeleter>;

Board Create(const char* romDirectory = BOARDTEST_ROM_DIR) {
    velbor_board* board = nullptr;
    const velbor_status status = velbor_create("pacman", romDirectory, &board);
    EXPECT_EQ(status, VELBOR_OK) << velbor_last_error();
    return Board(board);
}

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<std::uint8_t> Ram(const velbor_board* board) {
    const std::uint8_t* ram = velbor_ram(board);
    return {ram, ram + RamSize};
}

std::vector<std::uint8_t> Rgb(velbor_board* board) {
    const std::uint8_t* rgb = velbor_rgb(board);
    return {rgb, rgb + RgbSize};
}

// A folder of its own under the temporary directory, removed afterwards.
class Folder {
  public:
    Folder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("velbor-api-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// Steps one frame at a time with the input until the game is over; the lives
// after each frame whose lives changed.
std::vector<int> LivesUntilGameOver(velbor_board* board, std::uint32_t input, int limit) {
    std::vector<int> lives{velbor_lives(board)};
    for (int frame = 0; frame < limit && !velbor_game_over(board); ++frame) {
        EXPECT_EQ(velbor_step(board, 1, input), VELBOR_OK);
        if (velbor_lives(board) != lives.back()) lives.push_back(velbor_lives(board));
    }
    return lives;
}

TEST(CreateBoard, UnknownGamesAndMissingSetsAreErrorsWithTheirMessage) {
    velbor_board* board = reinterpret_cast<velbor_board*>(&board);  // must be cleared
    EXPECT_EQ(velbor_create("galaxian", BOARDTEST_ROM_DIR, &board), VELBOR_UNKNOWN_GAME);
    EXPECT_EQ(board, nullptr);
    EXPECT_NE(std::string(velbor_last_error()).find("\"galaxian\""), std::string::npos);
    EXPECT_NE(std::string(velbor_last_error()).find("mspacman"), std::string::npos)
        << "the games are listed: " << velbor_last_error();

    const Folder empty;
    EXPECT_EQ(velbor_create("pacman", empty.Path().c_str(), &board), VELBOR_MISSING_ROM_SET);
    EXPECT_EQ(board, nullptr);
    const std::string message = velbor_last_error();
    for (const char* file : SingleFiles)
        EXPECT_NE(message.find((empty.Path() / "pacman" / file).string()), std::string::npos)
            << file << " in: " << message;

    EXPECT_EQ(velbor_create(nullptr, BOARDTEST_ROM_DIR, &board), VELBOR_INVALID_ARGUMENT);
    EXPECT_EQ(velbor_create("pacman", BOARDTEST_ROM_DIR, nullptr), VELBOR_INVALID_ARGUMENT);
}

TEST(CreateBoard, TheGamesAreTheDriverModules) {
    ASSERT_EQ(velbor_game_count(), drivers::DriverCount);
    for (int i = 0; i < drivers::DriverCount; ++i)
        EXPECT_EQ(velbor_game_name(i), drivers::DriverAt(i).ModuleName);
    EXPECT_STREQ(velbor_game_name(0), "pacman");
    EXPECT_STREQ(velbor_game_name(5), "mspacman");
    EXPECT_EQ(velbor_game_name(drivers::DriverCount), nullptr);
    EXPECT_EQ(velbor_game_name(-1), nullptr);
}

TEST(CreateBoard, ABoardOfRomImagesRunsAsOneOfTheFolder) {
    std::vector<std::vector<std::uint8_t>> images;
    std::vector<velbor_rom> roms;
    for (const char* file : SingleFiles)
        images.push_back(FileBytes(fs::path(BOARDTEST_ROM_DIR) / "pacman" / file));
    for (std::size_t i = 0; i < images.size(); ++i)
        roms.push_back({SingleFiles[i], images[i].data(), images[i].size()});
    // Names match in any letter case, as in a ROM folder.
    const std::string upper = "PACMAN.5F";
    roms.back().name = upper.c_str();

    velbor_board* made = nullptr;
    ASSERT_EQ(velbor_create_from_roms("pacman", roms.data(), roms.size(), &made), VELBOR_OK)
        << velbor_last_error();
    const Board fromImages(made);
    const Board fromFolder = Create();
    const std::vector<std::uint8_t> combined =
        FileBytes(fs::path(BOARDTEST_ROM_DIR) / "pacman.rom");
    const velbor_rom whole{"pacman.rom", combined.data(), combined.size()};
    ASSERT_EQ(velbor_create_from_roms("pacman", &whole, 1, &made), VELBOR_OK)
        << velbor_last_error();
    const Board fromCombined(made);
    for (velbor_board* board : {fromImages.get(), fromFolder.get(), fromCombined.get()})
        ASSERT_EQ(velbor_step(board, 100, VELBOR_RIGHT), VELBOR_OK);
    EXPECT_EQ(Ram(fromImages.get()), Ram(fromFolder.get()));
    EXPECT_EQ(Ram(fromCombined.get()), Ram(fromFolder.get()));
    EXPECT_EQ(Rgb(fromImages.get()), Rgb(fromFolder.get()));
}

TEST(CreateBoard, RomImagesMustBeOfTheSetAndWhole) {
    const std::vector<std::uint8_t> image(4096, 0);
    velbor_board* board = nullptr;
    const std::vector<velbor_rom> partial{{"pacman.6e", image.data(), image.size()},
                                          {"pacman.6f", image.data(), image.size()}};
    EXPECT_EQ(velbor_create_from_roms("pacman", partial.data(), partial.size(), &board),
              VELBOR_MISSING_ROM_SET);
    const std::string missing = velbor_last_error();
    for (const char* file : {"pacman.6h", "pacman.6j", "pacman.5e", "pacman.5f"})
        EXPECT_NE(missing.find(file), std::string::npos) << file << " in: " << missing;
    EXPECT_EQ(missing.find("pacman.6e"), std::string::npos) << missing;

    const velbor_rom stranger{"galaxian.rom", image.data(), image.size()};
    EXPECT_EQ(velbor_create_from_roms("pacman", &stranger, 1, &board), VELBOR_INVALID_ARGUMENT);
    EXPECT_NE(std::string(velbor_last_error()).find("galaxian.rom"), std::string::npos);
    const std::vector<velbor_rom> twice{{"pacman.rom", image.data(), image.size()},
                                        {"PACMAN.ROM", image.data(), image.size()}};
    EXPECT_EQ(velbor_create_from_roms("pacman", twice.data(), twice.size(), &board),
              VELBOR_INVALID_ARGUMENT);
    EXPECT_EQ(board, nullptr);
}

// A set without its waveform PROM, a missing set, an unknown game: all come
// back as statuses, and nothing reaches stdout or stderr.
TEST(CreateBoard, NothingIsPrinted) {
    const Folder folder;
    const fs::path printed = folder.Path() / "printed.txt";
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(1), savedErr = dup(2);
    const int file = open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 1);
    dup2(file, 2);
    const std::vector<std::uint8_t> combined =
        FileBytes(fs::path(BOARDTEST_ROM_DIR) / "pacman.rom");
    const velbor_rom whole{"pacman.rom", combined.data(), combined.size()};
    velbor_board* board = nullptr;
    const velbor_status fromImages = velbor_create_from_roms("pacman", &whole, 1, &board);
    const Board made(board);
    const velbor_status step = velbor_step(board, 60, VELBOR_COIN);
    const velbor_status missing = velbor_create("pacman", folder.Path().c_str(), &board);
    const velbor_status unknown = velbor_create("galaxian", nullptr, &board);
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(file);
    close(savedOut);
    close(savedErr);
    EXPECT_EQ(fromImages, VELBOR_OK);
    EXPECT_EQ(step, VELBOR_OK);
    EXPECT_EQ(missing, VELBOR_MISSING_ROM_SET);
    EXPECT_EQ(unknown, VELBOR_UNKNOWN_GAME);
    EXPECT_EQ(fs::file_size(printed), 0U) << "printed: " << FileBytes(printed).size() << " bytes";
}

// A program of NOPs never shows the games' attract state.
TEST(CreateBoard, ASetThatNeverReachesPlayIsRefused) {
    const std::vector<std::uint8_t> nops(0x6000, 0);
    const velbor_rom whole{"pacman.rom", nops.data(), nops.size()};
    velbor_board* board = nullptr;
    EXPECT_EQ(velbor_create_from_roms("pacman", &whole, 1, &board), VELBOR_NO_GAME_START);
    EXPECT_EQ(board, nullptr);
    EXPECT_NE(std::string(velbor_last_error()).find("did not reach play"), std::string::npos)
        << velbor_last_error();
}

TEST(ResetAndStep, AResetStartsARoundWithTheSwitchesLives) {
    const Board board = Create();
    EXPECT_EQ(velbor_ram(board.get())[GameState], Playing);
    EXPECT_FALSE(velbor_game_over(board.get()));
    EXPECT_EQ(velbor_lives(board.get()), 3) << "DIP switches 0xC9: three lives";
    EXPECT_EQ(velbor_score(board.get()), 0U);
    EXPECT_EQ(velbor_frame(board.get()), 0);
    EXPECT_EQ(velbor_ram(board.get())[PlayerX], StartX);

    // The first step's input is the player's.
    ASSERT_EQ(velbor_step(board.get(), 1, VELBOR_RIGHT), VELBOR_OK);
    EXPECT_EQ(velbor_ram(board.get())[PlayerX], StartX + 1);
    ASSERT_EQ(velbor_step(board.get(), 9, VELBOR_LEFT), VELBOR_OK);
    EXPECT_EQ(velbor_ram(board.get())[PlayerX], StartX - 8);
    EXPECT_EQ(velbor_frame(board.get()), 10);
    ASSERT_EQ(velbor_step(board.get(), 0, VELBOR_LEFT), VELBOR_OK);
    EXPECT_EQ(velbor_frame(board.get()), 10);
    EXPECT_EQ(velbor_step(board.get(), -1, 0), VELBOR_INVALID_ARGUMENT);
    EXPECT_EQ(velbor_step(nullptr, 1, 0), VELBOR_INVALID_ARGUMENT);
}

// Down 5 puts the player's centre on dot row 26; going right it crosses the
// dots of columns 15, 17, 19 and 21 after 5, 21, 37 and 53 frames, 10 points each.
TEST(ResetAndStep, EatingDotsRaisesTheScoreByTenEach) {
    const Board board = Create();
    ASSERT_EQ(velbor_step(board.get(), 5, VELBOR_DOWN), VELBOR_OK);
    std::vector<int> scoredAt;
    std::uint32_t score = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        ASSERT_EQ(velbor_step(board.get(), 1, VELBOR_RIGHT), VELBOR_OK);
        if (velbor_score(board.get()) == score) continue;
        EXPECT_EQ(velbor_score(board.get()), score + 10);
        score = velbor_score(board.get());
        scoredAt.push_back(frame);
    }
    EXPECT_EQ(scoredAt, (std::vector<int>{5, 21, 37, 53}));
    EXPECT_FALSE(velbor_game_over(board.get()));
}

// Up from the start the player walks into the movers' band; each catch takes
// a life and sends it back, and the third ends the game.
TEST(ResetAndStep, LosingEveryLifeEndsTheGame) {
    const Board board = Create();
    EXPECT_EQ(LivesUntilGameOver(board.get(), VELBOR_UP, 5000), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_TRUE(velbor_game_over(board.get()));
    EXPECT_NE(velbor_ram(board.get())[GameState], Playing);
    EXPECT_EQ(velbor_score(board.get()), 0U);

    // A reset is a new game again, the same as the first.
    const Board fresh = Create();
    ASSERT_EQ(velbor_reset(board.get()), VELBOR_OK);
    EXPECT_FALSE(velbor_game_over(board.get()));
    EXPECT_EQ(velbor_lives(board.get()), 3);
    EXPECT_EQ(velbor_frame(board.get()), 0);
    EXPECT_EQ(Ram(board.get()), Ram(fresh.get()));
    EXPECT_EQ(Rgb(board.get()), Rgb(fresh.get()));
}

// Whatever rows the frames changed, the bytes are the colours of the indices.
TEST(Views, TheRgbPictureIsTheIndexPictureInItsColours) {
    const Board board = Create();
    for (const std::uint32_t input : {VELBOR_DOWN, VELBOR_RIGHT, VELBOR_UP, 0u}) {
        ASSERT_EQ(velbor_step(board.get(), 7, input), VELBOR_OK);
        const std::uint8_t* rgb = velbor_rgb(board.get());
        const std::uint8_t* indices = velbor_indices(board.get());
        const std::uint32_t* colours = velbor_colours(board.get());
        int wrong = 0, lit = 0;
        for (std::size_t p = 0; p < PixelCount; ++p) {
            const std::uint32_t colour = colours[indices[p]];
            const std::array<std::uint8_t, 3> expected{static_cast<std::uint8_t>(colour),
                                                       static_cast<std::uint8_t>(colour >> 8),
                                                       static_cast<std::uint8_t>(colour >> 16)};
            wrong += std::memcmp(rgb + 3 * p, expected.data(), 3) != 0;
            lit += colour != 0;
        }
        EXPECT_EQ(wrong, 0) << "input " << input;
        EXPECT_GT(lit, 1000) << "the screen is drawn";
    }
}

TEST(Views, TheRamViewIsTheBoardsRamInPlace) {
    const Board board = Create();
    const std::uint8_t* ram = velbor_ram(board.get());
    ASSERT_EQ(velbor_step(board.get(), 3, VELBOR_RIGHT), VELBOR_OK);
    EXPECT_EQ(velbor_ram(board.get()), ram) << "the same memory after a step";
    EXPECT_EQ(ram[PlayerX], StartX + 3);
    EXPECT_EQ(ram[0x4040 - VELBOR_RAM_ADDRESS], 0x3C) << "the board-test's ready mark";
}

TEST(States, ARestoredStateRunsOnAsTheOriginalDid) {
    const Board board = Create();
    ASSERT_EQ(velbor_step(board.get(), 5, VELBOR_DOWN), VELBOR_OK);
    ASSERT_EQ(velbor_step(board.get(), 10, VELBOR_RIGHT), VELBOR_OK);
    ASSERT_EQ(velbor_score(board.get()), 10U) << "one dot eaten";
    velbor_state* made = nullptr;
    ASSERT_EQ(velbor_clone_state(board.get(), &made), VELBOR_OK);
    const State state(made);
    const std::vector<std::uint8_t> ramThen = Ram(board.get()), rgbThen = Rgb(board.get());

    ASSERT_EQ(velbor_step(board.get(), 90, VELBOR_RIGHT), VELBOR_OK);
    const std::vector<std::uint8_t> ramAfter = Ram(board.get()), rgbAfter = Rgb(board.get());
    const std::uint32_t scoreAfter = velbor_score(board.get());
    EXPECT_EQ(scoreAfter, 50U) << "four dots more, the last at column 23";

    ASSERT_EQ(velbor_restore_state(board.get(), state.get()), VELBOR_OK);
    EXPECT_EQ(velbor_frame(board.get()), 15);
    EXPECT_EQ(velbor_score(board.get()), 10U);
    EXPECT_EQ(Ram(board.get()), ramThen);
    EXPECT_EQ(Rgb(board.get()), rgbThen) << "the picture of the state, drawn again";
    ASSERT_EQ(velbor_step(board.get(), 90, VELBOR_RIGHT), VELBOR_OK);
    EXPECT_EQ(Ram(board.get()), ramAfter);
    EXPECT_EQ(Rgb(board.get()), rgbAfter);
    EXPECT_EQ(velbor_score(board.get()), scoreAfter);

    // Into another board of the same set.
    const Board other = Create();
    ASSERT_EQ(velbor_restore_state(other.get(), state.get()), VELBOR_OK);
    ASSERT_EQ(velbor_step(other.get(), 90, VELBOR_RIGHT), VELBOR_OK);
    EXPECT_EQ(Ram(other.get()), ramAfter);
    EXPECT_EQ(Rgb(other.get()), rgbAfter);
}

TEST(States, AStateOfAnotherRomSetIsRefused) {
    std::vector<std::uint8_t> combined = FileBytes(fs::path(BOARDTEST_ROM_DIR) / "pacman.rom");
    ASSERT_EQ(combined.size(), 0x6000U);
    combined[0x3FFF] ^= 0xFF;  // a byte past the program's end
    const velbor_rom whole{"pacman.rom", combined.data(), combined.size()};
    velbor_board* made = nullptr;
    ASSERT_EQ(velbor_create_from_roms("pacman", &whole, 1, &made), VELBOR_OK)
        << velbor_last_error();
    const Board changed(made);
    const Board board = Create();
    velbor_state* cloned = nullptr;
    ASSERT_EQ(velbor_clone_state(board.get(), &cloned), VELBOR_OK);
    const State state(cloned);
    ASSERT_EQ(velbor_step(changed.get(), 10, VELBOR_LEFT), VELBOR_OK);
    const std::vector<std::uint8_t> before = Ram(changed.get());
    EXPECT_EQ(velbor_restore_state(changed.get(), state.get()), VELBOR_WRONG_STATE);
    EXPECT_NE(std::string(velbor_last_error()).find("another ROM set"), std::string::npos)
        << velbor_last_error();
    EXPECT_EQ(Ram(changed.get()), before) << "a refused state changes nothing";
    EXPECT_EQ(velbor_restore_state(changed.get(), nullptr), VELBOR_INVALID_ARGUMENT);
}

// The pictures and RAM every 50 frames of a path that eats dots, loses lives
// and ends the game.
std::vector<std::vector<std::uint8_t>> Trajectory() {
    const Board board = Create();
    std::vector<std::vector<std::uint8_t>> seen;
    const std::uint32_t inputs[] = {VELBOR_DOWN, VELBOR_RIGHT, VELBOR_UP, VELBOR_LEFT, VELBOR_UP};
    for (int frame = 0; frame < 3000 && !velbor_game_over(board.get()); frame += 50) {
        EXPECT_EQ(velbor_step(board.get(), 50, inputs[(frame / 150) % 5]), VELBOR_OK);
        seen.push_back(Ram(board.get()));
        seen.push_back(Rgb(board.get()));
    }
    return seen;
}

TEST(Threads, TwoBoardsOnTwoThreadsRunAsOneAlone) {
    const auto alone = Trajectory();
    ASSERT_GT(alone.size(), 20U);
    std::vector<std::vector<std::uint8_t>> first, second;
    std::thread a([&] { first = Trajectory(); });
    std::thread b([&] { second = Trajectory(); });
    a.join();
    b.join();
    EXPECT_TRUE(first == alone);
    EXPECT_TRUE(second == alone);
}

TEST(Threads, ErrorMessagesAreKeptPerThread) {
    velbor_board* board = nullptr;
    ASSERT_EQ(velbor_create("galaxian", nullptr, &board), VELBOR_UNKNOWN_GAME);
    std::string other;
    std::thread([&] {
        velbor_board* b = nullptr;
        EXPECT_EQ(velbor_create("defender", nullptr, &b), VELBOR_UNKNOWN_GAME);
        other = velbor_last_error();
    }).join();
    EXPECT_NE(other.find("defender"), std::string::npos);
    EXPECT_NE(std::string(velbor_last_error()).find("galaxian"), std::string::npos);
}

}  // namespace
