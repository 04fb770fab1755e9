#include "boardtest/waveform_sheet.h"

#include <bitset>
#include <charconv>

namespace boardtest {
namespace {

constexpr std::string_view Keyword = "wave ";
constexpr char Mark = '*';
constexpr char Empty = '.';

std::string_view Content(std::string_view line) {
    line = line.substr(0, line.find('#'));
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

class WaveformReader {
  public:
    explicit WaveformReader(std::string_view name) : name_(name) {}

    bool Take(std::string_view line) {
        ++lineNumber_;
        const std::string_view content = Content(line);
        if (content.empty()) return true;
        return row_ == WaveformLevels ? TakeHeader(content) : TakeRow(content);
    }

    std::optional<WaveformPromImage> Finish() {
        if (row_ != WaveformLevels) {
            Fail("the file ends inside waveform " + std::to_string(wave_));
            return std::nullopt;
        }
        for (int w = 0; w < WaveformCount; ++w) {
            if (seen_[static_cast<std::size_t>(w)]) continue;
            Fail("waveform " + std::to_string(w) + " is missing");
            return std::nullopt;
        }
        return prom_;
    }

    const std::string& Error() const { return error_; }

  private:
    bool TakeHeader(std::string_view content) {
        if (content.substr(0, Keyword.size()) != Keyword)
            return Fail("expected 'wave N', got '" + std::string(content) + "'");
        const std::string_view number = Content(content.substr(Keyword.size()));
        int wave = -1;
        const auto [end, status] =
            std::from_chars(number.data(), number.data() + number.size(), wave);
        if (status != std::errc() || end != number.data() + number.size() || wave < 0 ||
            wave >= WaveformCount)
            return Fail("the waveform number must be 0 to 7, not '" + std::string(number) + "'");
        if (seen_[static_cast<std::size_t>(wave)])
            return Fail("waveform " + std::to_string(wave) + " is drawn twice");
        seen_[static_cast<std::size_t>(wave)] = true;
        wave_ = wave;
        row_ = 0;
        marked_.reset();
        return true;
    }

    bool TakeRow(std::string_view content) {
        if (content.size() != WaveformSamples)
            return Fail("a row has " + std::to_string(WaveformSamples) + " columns, not " +
                        std::to_string(content.size()));
        const int level = WaveformLevels - 1 - row_;
        for (int s = 0; s < WaveformSamples; ++s) {
            const char c = content[static_cast<std::size_t>(s)];
            if (c != Mark && c != Empty)
                return Fail(std::string("unexpected character '") + c + "'");
            if (c != Mark) continue;
            if (marked_[static_cast<std::size_t>(s)])
                return Fail("column " + std::to_string(s) + " is marked twice");
            marked_[static_cast<std::size_t>(s)] = true;
            prom_[static_cast<std::size_t>(wave_ * WaveformSamples + s)] =
                static_cast<std::uint8_t>(level);
        }
        if (++row_ == WaveformLevels && !marked_.all())
            return Fail("waveform " + std::to_string(wave_) + " has a column without a mark");
        return true;
    }

    bool Fail(const std::string& problem) {
        error_ = std::string(name_) + ":" + std::to_string(lineNumber_) + ": " + problem;
        return false;
    }

    std::string_view name_;
    std::string error_;
    int lineNumber_ = 0;
    int wave_ = 0;
    int row_ = WaveformLevels;  // rows of the current waveform read so far
    std::bitset<WaveformSamples> marked_;
    std::bitset<WaveformCount> seen_;
    WaveformPromImage prom_{};
};

}  // namespace

std::optional<WaveformPromImage> ReadWaveformSheet(std::istream& input, std::string_view name,
                                                   std::string& error) {
    WaveformReader reader(name);
    std::string line;
    while (std::getline(input, line)) {
        if (!reader.Take(line)) {
            error = reader.Error();
            return std::nullopt;
        }
    }
    auto prom = reader.Finish();
    if (!prom) error = reader.Error();
    return prom;
}

}  // namespace boardtest
