#include "boardtest/art_sheet.h"

#include <charconv>
#include <sstream>

namespace boardtest {
namespace {

// Drops a '#' comment and the blanks around what is left.
std::string_view Content(std::string_view line) {
    line = line.substr(0, line.find('#'));
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

std::optional<int> ParseCode(std::string_view word) {
    int base = 10;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    }
    int value = 0;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (status != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

class SheetReader {
  public:
    SheetReader(std::string_view name, const SheetFormat& format) : name_(name), format_(format) {
        sheet_.size = format.size;
    }

    // Feeds one line of the file; false once the line is bad.
    bool Take(std::string_view line) {
        ++lineNumber_;
        const std::string_view content = Content(line);
        if (content.empty()) return true;
        return rowsWanted_ == 0 ? TakeHeader(content) : TakeRow(content);
    }

    std::optional<ArtSheet> Finish() {
        if (rowsWanted_ != 0) {
            Fail("the file ends inside an image: " + std::to_string(rowsWanted_) +
                 " pixel rows missing");
            return std::nullopt;
        }
        return std::move(sheet_);
    }

    const std::string& Error() const { return error_; }

  private:
    bool TakeHeader(std::string_view content) {
        std::istringstream words{std::string(content)};
        std::string word;
        words >> word;
        if (word != format_.keyword)
            return Fail("expected \"" + std::string(format_.keyword) + " CODE...\", found \"" +
                        std::string(content) + "\"");
        codes_.clear();
        while (words >> word) {
            const auto code = ParseCode(word);
            if (!code || *code < 0 || *code >= format_.codes)
                return Fail("\"" + word + "\" is not a code from 0 to " +
                            std::to_string(format_.codes - 1));
            if (sheet_.images.count(*code) != 0) return Fail("code " + word + " is drawn twice");
            sheet_.images[*code] = ArtImage{};
            codes_.push_back(*code);
        }
        if (codes_.empty()) return Fail("\"" + std::string(format_.keyword) + "\" names no code");
        image_ = ArtImage{format_.size, {}};
        rowsWanted_ = format_.size;
        return true;
    }

    bool TakeRow(std::string_view content) {
        if (content.size() != static_cast<std::size_t>(format_.size))
            return Fail("a pixel row needs " + std::to_string(format_.size) +
                        " characters, found " + std::to_string(content.size()) + ": \"" +
                        std::string(content) + "\"");
        for (const char c : content) {
            if (c == '.')
                image_.pixels.push_back(0);
            else if (c >= '1' && c <= '3')
                image_.pixels.push_back(static_cast<std::uint8_t>(c - '0'));
            else
                return Fail(std::string("unknown pixel character '") + c + "' (use . 1 2 3)");
        }
        if (--rowsWanted_ == 0)
            for (const int code : codes_) sheet_.images[code] = image_;
        return true;
    }

    bool Fail(const std::string& problem) {
        error_ = std::string(name_) + ":" + std::to_string(lineNumber_) + ": " + problem;
        return false;
    }

    std::string_view name_;
    const SheetFormat& format_;
    ArtSheet sheet_;
    ArtImage image_;
    std::vector<int> codes_;
    int rowsWanted_ = 0;
    int lineNumber_ = 0;
    std::string error_;
};

}  // namespace

std::optional<ArtSheet> ReadArtSheet(std::istream& input, std::string_view name,
                                     const SheetFormat& format, std::string& error) {
    SheetReader reader(name, format);
    std::string line;
    while (std::getline(input, line)) {
        if (!reader.Take(line)) {
            error = reader.Error();
            return std::nullopt;
        }
    }
    auto sheet = reader.Finish();
    if (!sheet) error = reader.Error();
    return sheet;
}

}  // namespace boardtest
