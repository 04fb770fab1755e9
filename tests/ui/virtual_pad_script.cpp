#include "tests/ui/virtual_pad_script.h"

#include <SDL.h>

#include <array>
#include <charconv>
#include <optional>
#include <sstream>

namespace virtualpad {
namespace {

struct ActionName {
    std::string_view word;
    Action action;
};
constexpr std::array<ActionName, 8> ActionNames{{
    {"press", Action::Press},
    {"release", Action::Release},
    {"axis", Action::Axis},
    {"hat", Action::Hat},
    {"unplug", Action::Unplug},
    {"plug", Action::Plug},
    {"signal", Action::Signal},
    {"await", Action::Await},
}};

struct HatName {
    std::string_view word;
    int position;
};
constexpr std::array<HatName, 9> HatNames{{
    {"centered", SDL_HAT_CENTERED},
    {"up", SDL_HAT_UP},
    {"rightup", SDL_HAT_RIGHTUP},
    {"right", SDL_HAT_RIGHT},
    {"rightdown", SDL_HAT_RIGHTDOWN},
    {"down", SDL_HAT_DOWN},
    {"leftdown", SDL_HAT_LEFTDOWN},
    {"left", SDL_HAT_LEFT},
    {"leftup", SDL_HAT_LEFTUP},
}};

template <typename Number>
std::optional<Number> NumberOf(const std::string& word) {
    Number number{};
    const char* end = word.data() + word.size();
    const auto [stop, fault] = std::from_chars(word.data(), end, number);
    if (fault != std::errc() || stop != end) return std::nullopt;
    return number;
}

std::vector<std::string> WordsOf(std::string_view line) {
    std::istringstream stream{std::string(line.substr(0, line.find('#')))};
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// Reads one line's words into the step; returns what is wrong, or nothing.
class LineReader {
  public:
    LineReader(const std::vector<std::string>& words, const std::string& folder, bool& plugged)
        : words_(words), folder_(folder), plugged_(plugged) {}

    std::string Read(Step& step) {
        if (Word() == "after") {
            ++at_;
            const auto seconds = NumberOf<double>(Word());
            if (!seconds || *seconds < 0) return "expected the seconds after \"after\"";
            step.afterSeconds = *seconds;
            ++at_;
        }
        const std::string word = Word();
        const ActionName* name = nullptr;
        for (const ActionName& candidate : ActionNames)
            if (candidate.word == word) name = &candidate;
        if (!name) return "unknown step \"" + word + "\"";
        ++at_;
        step.action = name->action;
        std::string fault = ReadArguments(step);
        if (fault.empty() && at_ < words_.size()) fault = "unexpected \"" + Word() + "\"";
        return fault;
    }

  private:
    std::string Word() const { return at_ < words_.size() ? words_[at_] : std::string(); }

    std::string ReadArguments(Step& step) {
        const bool needsThePad = step.action == Action::Press || step.action == Action::Release ||
                                 step.action == Action::Axis || step.action == Action::Hat ||
                                 step.action == Action::Unplug;
        if (needsThePad && !plugged_) return "the pad is unplugged here";
        switch (step.action) {
            case Action::Press:
            case Action::Release: return ReadButton(step);
            case Action::Axis: return ReadAxis(step);
            case Action::Hat: return ReadHat(step);
            case Action::Unplug: plugged_ = false; return {};
            case Action::Plug:
                if (plugged_) return "the pad is plugged in already";
                plugged_ = true;
                return {};
            case Action::Signal:
            case Action::Await: return ReadFile(step);
        }
        return {};
    }

    std::string ReadButton(Step& step) {
        const std::string word = Word();
        if (word.empty()) return "expected a button";
        step.control = ControlNumber(word, SDL_GameControllerGetButtonFromString(word.c_str()));
        if (step.control < 0) return "unknown button \"" + word + "\"";
        ++at_;
        return {};
    }

    std::string ReadAxis(Step& step) {
        const std::string word = Word();
        if (word.empty()) return "expected an axis";
        step.control = ControlNumber(word, SDL_GameControllerGetAxisFromString(word.c_str()));
        if (step.control < 0) return "unknown axis \"" + word + "\"";
        ++at_;
        const auto value = NumberOf<int>(Word());
        if (!value || *value < -32768 || *value > 32767)
            return "expected the axis position, -32768 to 32767";
        step.value = *value;
        ++at_;
        return {};
    }

    std::string ReadHat(Step& step) {
        const std::string word = Word();
        if (word.empty()) return "expected a hat position";
        const HatName* name = nullptr;
        for (const HatName& candidate : HatNames)
            if (candidate.word == word) name = &candidate;
        if (!name) return "unknown hat position \"" + word + "\"";
        step.value = name->position;
        ++at_;
        return {};
    }

    // The joystick's own number as written, else SDL's number for the name
    // (negative, SDL's "invalid", for none).
    static int ControlNumber(const std::string& word, int numberOfName) {
        const auto number = NumberOf<int>(word);
        if (number) return *number >= 0 ? *number : -1;
        return numberOfName;
    }

    std::string ReadFile(Step& step) {
        const std::string word = Word();
        if (word.empty()) return "expected a file name";
        step.file = word.front() == '/' ? word : folder_ + "/" + word;
        ++at_;
        return {};
    }

    const std::vector<std::string>& words_;
    const std::string& folder_;
    bool& plugged_;
    std::size_t at_ = 0;
};

}  // namespace

Script ParseScript(std::string_view text, const std::string& folder) {
    Script script;
    bool plugged = true;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        const std::vector<std::string> words = WordsOf(line);
        if (words.empty()) continue;
        Step step;
        step.line = lineNumber;
        const std::string fault = LineReader(words, folder, plugged).Read(step);
        if (!fault.empty()) {
            script.steps.clear();
            script.error = "line " + std::to_string(lineNumber) + ": " + fault;
            return script;
        }
        script.steps.push_back(step);
    }
    return script;
}

}  // namespace virtualpad
