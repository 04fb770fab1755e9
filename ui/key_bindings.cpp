#include "ui/key_bindings.h"

#include <algorithm>
#include <cctype>

namespace ui {
namespace {

struct NamedKey {
    std::string_view name;  // as QKeySequence's portable text spells it
    std::int16_t code;
};

// The keys a game key may take, besides the letters and digits.
constexpr std::array<NamedKey, 12> NamedKeys{{
    {"Up", 38},
    {"Down", 40},
    {"Left", 37},
    {"Right", 39},
    {"Tab", 9},
    {"Backspace", 8},
    {"Ins", 45},
    {"Del", 46},
    {"Home", 36},
    {"End", 35},
    {"PgUp", 33},
    {"PgDown", 34},
}};

// Keys the program itself uses, which no game key may take.
struct ReservedKey {
    std::string_view name;
    std::string_view use;
};
constexpr std::array<ReservedKey, 18> ReservedKeys{{
    {"Esc", "stops the game"},
    {"Return", "starts Pacman"},
    {"Enter", "starts Pacman"},
    {"Space", "switches fast-forward on and off"},
    {"R", "rewinds"},
    {"P", "pauses"},
    {"K", "advances a frame while paused"},
    {"F2", "saves the state"},
    {"F4", "loads the state"},
    {"F6", "chooses the state slot"},
    {"F7", "chooses the state slot"},
    {"F8", "writes a screenshot"},
    {"F9", "mutes the sound"},
    {"F11", "switches to full screen"},
    {"Num++", "turns the sound up"},
    {"Num+-", "turns the sound down"},
    {"+", "turns the sound up"},
    {"-", "turns the sound down"},
}};

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsLetterOrDigit(std::int16_t code) {
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z');
}

}  // namespace

KeyBindings DefaultBindings() {
    KeyBindings bindings;
    for (std::size_t k = 0; k < emu::GameKeys.size(); ++k) {
        for (const std::int16_t code : emu::DefaultKeyCodes[emu::GameKeys[k].flag])
            if (code != 0) bindings[k].push_back(code);
    }
    return bindings;
}

std::optional<std::int16_t> CodeOfKeyName(std::string_view name) {
    for (const ReservedKey& reserved : ReservedKeys)
        if (SameName(reserved.name, name)) return std::nullopt;
    if (name.size() == 1) {
        const auto code =
            static_cast<std::int16_t>(std::toupper(static_cast<unsigned char>(name.front())));
        if (IsLetterOrDigit(code)) return code;
        return std::nullopt;
    }
    for (const NamedKey& key : NamedKeys)
        if (SameName(key.name, name)) return key.code;
    return std::nullopt;
}

std::string KeyNameOfCode(std::int16_t code) {
    if (IsLetterOrDigit(code)) return std::string(1, static_cast<char>(code));
    for (const NamedKey& key : NamedKeys)
        if (key.code == code) return std::string(key.name);
    return {};
}

std::optional<std::vector<std::int16_t>> ParseKeyList(std::string_view text, std::string& error) {
    std::vector<std::int16_t> codes;
    while (true) {
        const auto comma = text.find(',');
        const std::string_view name = Trim(text.substr(0, comma));
        if (name.empty()) {
            error = "a key name is missing";
            return std::nullopt;
        }
        const auto reserved =
            std::find_if(ReservedKeys.begin(), ReservedKeys.end(),
                         [&](const ReservedKey& key) { return SameName(key.name, name); });
        if (reserved != ReservedKeys.end()) {
            error =
                std::string(reserved->name) + " cannot be bound: it " + std::string(reserved->use);
            return std::nullopt;
        }
        const auto code = CodeOfKeyName(name);
        if (!code) {
            error = "'" + std::string(name) +
                    "' is not a key that can be bound (a letter, a digit, Up, Down, Left, "
                    "Right, Tab, Backspace, Ins, Del, Home, End, PgUp or PgDown)";
            return std::nullopt;
        }
        if (std::find(codes.begin(), codes.end(), *code) == codes.end()) codes.push_back(*code);
        if (codes.size() > emu::MaxCodesPerKey) {
            error = "at most " + std::to_string(emu::MaxCodesPerKey) + " keys for one game key";
            return std::nullopt;
        }
        if (comma == std::string_view::npos) return codes;
        text.remove_prefix(comma + 1);
    }
}

std::string FormatKeyList(const std::vector<std::int16_t>& codes) {
    std::string text;
    for (const std::int16_t code : codes) text += (text.empty() ? "" : ",") + KeyNameOfCode(code);
    return text;
}

std::optional<std::string> BindingClash(const KeyBindings& bindings) {
    for (std::size_t k = 0; k < bindings.size(); ++k) {
        if (bindings[k].empty())
            return std::string(emu::GameKeys[k].name) + " has no key: give it one";
        for (std::size_t other = 0; other < k; ++other) {
            for (const std::int16_t code : bindings[k]) {
                if (std::find(bindings[other].begin(), bindings[other].end(), code) ==
                    bindings[other].end())
                    continue;
                return KeyNameOfCode(code) + " cannot work both " +
                       std::string(emu::GameKeys[other].name) + " and " +
                       std::string(emu::GameKeys[k].name) + ": choose another key for one of them";
            }
        }
    }
    return std::nullopt;
}

void ApplyBindings(emu::Machine& machine, const KeyBindings& bindings) {
    for (std::size_t k = 0; k < bindings.size(); ++k)
        machine.BindKey(emu::GameKeys[k].key, bindings[k]);
}

}  // namespace ui
