// Reads the board-test program's waveform PROM from its text form: eight
// blocks, each a header line "wave N" and 16 rows of 32 columns drawing the
// waveform's 32 samples as a curve, level 15 in the top row, 0 in the bottom.
#ifndef VELBOR_BOARDTEST_WAVEFORM_SHEET_H
#define VELBOR_BOARDTEST_WAVEFORM_SHEET_H

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace boardtest {

constexpr int WaveformCount = 8;
constexpr int WaveformSamples = 32;
constexpr int WaveformLevels = 16;
constexpr std::size_t WaveformPromSize = WaveformCount * WaveformSamples;

// Byte 32 w + s holds sample s of waveform w, 0-15.
using WaveformPromImage = std::array<std::uint8_t, WaveformPromSize>;

// '*' marks a sample, '.' is empty; each column holds exactly one '*'. Blank
// lines and text after '#' are ignored; every waveform 0-7 appears once. On
// bad input returns nothing and sets error to "<name>:<line>: <problem>".
std::optional<WaveformPromImage> ReadWaveformSheet(std::istream& input, std::string_view name,
                                                   std::string& error);

}  // namespace boardtest

#endif
