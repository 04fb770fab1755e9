// The board-test program's waveform PROM in its text form: a drawn curve per
// waveform read back into sample values, bad drawings named by line, and the
// repository's eight waveforms.
#include "boardtest/waveform_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A block drawing the 32 levels given, top row level 15.
std::string Block(int wave, const std::vector<int>& levels) {
    std::string text = "wave " + std::to_string(wave) + "  # a comment\n";
    for (int level = 15; level >= 0; --level) {
        for (const int sample : levels) text += sample == level ? '*' : '.';
        text += '\n';
    }
    return text + "\n";
}

std::vector<int> Flat(int level) {
    return std::vector<int>(32, level);
}

// Eight flat waveforms at levels 0, 2, .., 14, with waveform 5 replaced;
// its header is line 92.
std::string Sheet(const std::string& five) {
    std::string text = "# eight waveforms\n";
    for (int w = 0; w < 8; ++w) text += w == 5 ? five : Block(w, Flat(2 * w));
    return text;
}

std::optional<boardtest::WaveformPromImage> Read(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return boardtest::ReadWaveformSheet(in, "waves.txt", error);
}

TEST(WaveformSheet, EveryColumnsMarkIsItsSampleLevel) {
    std::vector<int> ramp(32);
    for (int s = 0; s < 32; ++s) ramp[static_cast<std::size_t>(s)] = (s * 7) % 16;
    std::string error;
    const auto prom = Read(Sheet(Block(5, ramp)), error);
    ASSERT_TRUE(prom) << error;
    for (int w = 0; w < 8; ++w)
        for (int s = 0; s < 32; ++s) {
            const int expected = w == 5 ? (s * 7) % 16 : 2 * w;
            EXPECT_EQ((*prom)[static_cast<std::size_t>(32 * w + s)], expected) << w << ", " << s;
        }
}

TEST(WaveformSheet, BadDrawingsAreNamedByLine) {
    std::string twice = Block(5, Flat(3));
    twice.replace(twice.find('\n') + 1, 1, "*");  // column 0 also at level 15
    std::string none = Block(5, Flat(3));
    none.replace(none.find('*'), 1, ".");
    const struct {
        std::string text, message;
    } cases[] = {
        {Sheet("wave 5\n" + std::string(31, '.') + "\n"),
         "waves.txt:93: a row has 32 columns, not 31"},
        {Sheet("wave 5\n" + std::string(31, '.') + "x\n"),
         "waves.txt:93: unexpected character 'x'"},
        {Sheet(twice), "waves.txt:105: column 0 is marked twice"},
        {Sheet(none), "waves.txt:108: waveform 5 has a column without a mark"},
        {Sheet(Block(8, Flat(0))), "waves.txt:92: the waveform number must be 0 to 7, not '8'"},
        {Sheet(Block(4, Flat(0))), "waves.txt:92: waveform 4 is drawn twice"},
        {Sheet(""), ": waveform 5 is missing"},
        {Sheet("") + "wave 5\n" + std::string(32, '*') + "\n", ": the file ends inside waveform 5"},
        {Sheet("sample 5\n"), "waves.txt:92: expected 'wave N', got 'sample 5'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Read(c.text, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

TEST(WaveformSheet, TheBoardTestWaveformsAreTheOnesItsProgramNames) {
    std::ifstream in(std::string(BOARDTEST_ART_DIR) + "/waveforms.txt");
    std::string error;
    const auto prom = boardtest::ReadWaveformSheet(in, "waveforms.txt", error);
    ASSERT_TRUE(prom) << error;
    const auto wave = [&](int w) {
        return std::vector<int>(prom->begin() + 32 * w, prom->begin() + 32 * w + 32);
    };
    const auto sine = wave(0);
    EXPECT_EQ(std::max_element(sine.begin(), sine.end()) - sine.begin(), 7) << "sine peaks near 8";
    EXPECT_EQ(*std::min_element(sine.begin(), sine.end()), 0);
    for (int s = 1; s < 16; ++s) EXPECT_NEAR(sine[s] + sine[32 - s], 15, 1) << "odd symmetry";
    const auto triangle = wave(1);
    EXPECT_TRUE(std::is_sorted(triangle.begin(), triangle.begin() + 17));
    EXPECT_EQ(triangle[16], 15);
    const auto square = wave(2);
    EXPECT_EQ(std::count(square.begin(), square.begin() + 16, 15), 16);
    EXPECT_EQ(std::count(square.begin() + 16, square.end(), 0), 16);
    const auto pulse = wave(3);
    EXPECT_EQ(std::count(pulse.begin(), pulse.end(), 15), 8) << "a quarter high";
    const auto saw = wave(4);
    EXPECT_TRUE(std::is_sorted(saw.begin(), saw.end()));
    EXPECT_EQ(saw.front(), 0);
    EXPECT_EQ(saw.back(), 15);
    std::set<std::vector<int>> distinct;
    for (int w = 0; w < 8; ++w) distinct.insert(wave(w));
    EXPECT_EQ(distinct.size(), 8U);
}

}  // namespace
