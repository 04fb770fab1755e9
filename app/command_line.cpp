// The command line: a table of options, each with its own check of its value.
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "drivers/catalogue.h"
#include "drivers/dip_switches.h"
#include "platform/printable.h"
#include "velbor_version.h"

namespace app {
namespace {

// The whole text as a decimal number from low to high, or nothing.
std::optional<long> WholeNumber(std::string_view text, long low, long high) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::string ModuleNames() {
    std::string names;
    for (int index = 0; index < drivers::DriverCount; ++index) {
        if (index > 0) names += ", ";
        names += drivers::DriverAt(index).ModuleName;
    }
    return names;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The driver module of that name in any letter case, as the catalogue spells it.
std::optional<std::string> ModuleNamed(std::string_view name) {
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const std::string_view module = drivers::DriverAt(index).ModuleName;
        if (SameIgnoringCase(module, name)) return std::string(module);
    }
    return std::nullopt;
}

// The options only the window uses; headless runs refuse them rather than
// ignore them. --scan-lines draws in full screen alone, so headless takes it
// only with --full-screen.
constexpr std::array<std::string_view, 3> WindowOnlyOptions{"--scale", "--no-gamepad", "--8-way"};

// The window-only options given to a headless run, named in one line.
std::string WindowOnlyGiven(const std::set<std::string_view>& given) {
    std::vector<std::string_view> refused;
    for (const std::string_view option : WindowOnlyOptions)
        if (given.count(option)) refused.push_back(option);
    if (given.count("--scan-lines") && !given.count("--full-screen"))
        refused.push_back("--scan-lines without --full-screen");
    std::string names;
    for (std::size_t i = 0; i < refused.size(); ++i)
        names += (i == 0 ? "" : i + 1 == refused.size() ? " or " : ", ") + std::string(refused[i]);
    return names;
}

// Whether the file name ends in ".png", in any letter case.
bool NamesPng(std::string_view path) {
    return path.size() >= 4 && SameIgnoringCase(path.substr(path.size() - 4), ".png");
}

// The codes a headless input line may press: the key map's (4, 3 and 5, 2, 1,
// Ctrl, the arrows, T), Esc and Enter.
constexpr std::array<int, 13> ScriptKeyCodes{52, 51, 53, 50, 49, 17, 38, 40, 37, 39, 84, 27, 13};

using Apply = bool (*)(CommandLine&, const std::string&, std::string&);

struct Option {
    std::string_view name;
    bool takesValue;
    bool headlessOnly;
    Apply apply;
};

const std::array<Option, 26> Options{{
    {"--help", false, false,
     [](CommandLine& c, const std::string&, std::string&) {
         c.mode = CommandLine::Mode::Help;
         return true;
     }},
    {"--version", false, false,
     [](CommandLine& c, const std::string&, std::string&) {
         c.mode = CommandLine::Mode::Version;
         return true;
     }},
    {"--headless", false, false,
     [](CommandLine& c, const std::string&, std::string&) {
         c.mode = CommandLine::Mode::Headless;
         return true;
     }},
    {"--list-roms", false, false,
     [](CommandLine& c, const std::string&, std::string&) {
         c.mode = CommandLine::Mode::ListRoms;
         return true;
     }},
    {"--game", true, false,
     [](CommandLine& c, const std::string& value, std::string& error) {
         const auto module = ModuleNamed(value);
         if (!module) {
             error = "unknown game '" + value + "' (one of " + ModuleNames() + ")";
             return false;
         }
         c.game = *module;
         return true;
     }},
    {"--rom-dir", true, false,
     [](CommandLine& c, const std::string& value, std::string&) {
         c.romDirectory = value;
         return true;
     }},
    {"--throttle", false, false,
     [](CommandLine& c, const std::string&, std::string&) { return c.throttle = true; }},
    {"--no-throttle", false, false,
     [](CommandLine& c, const std::string&, std::string&) { return c.noThrottle = true; }},
    {"--skip-frame", false, false,
     [](CommandLine& c, const std::string&, std::string&) { return c.skipFrame = true; }},
    {"--scan-lines", false, false,
     [](CommandLine& c, const std::string&, std::string&) { return c.scanLines = true; }},
    {"--full-screen", false, false,
     [](CommandLine& c, const std::string&, std::string&) { return c.fullScreen = true; }},
    {"--no-gamepad", false, false,
     [](CommandLine& c, const std::string&, std::string&) { return c.noGamepad = true; }},
    {"--8-way", false, false,
     [](CommandLine& c, const std::string&, std::string&) { return c.eightWay = true; }},
    {"--scale", true, false,
     [](CommandLine& c, const std::string& value, std::string& error) {
         const auto scale = WholeNumber(value, 1, 8);
         if (!scale && value != "auto") {
             error = "--scale needs a whole number from 1 to 8 or 'auto', not '" + value + "'";
             return false;
         }
         c.scale = scale ? static_cast<int>(*scale) : CommandLine::ScaleAuto;
         return true;
     }},
    {"--dip", true, false,
     [](CommandLine& c, const std::string& value, std::string&) {
         if (value == "help")
             c.dipHelp = true;
         else
             c.dipSettings.push_back(value);
         return true;
     }},
    {"--no-sound", false, false,
     [](CommandLine& c, const std::string&, std::string&) { return c.noSound = true; }},
    {"--frames", true, true,
     [](CommandLine& c, const std::string& value, std::string& error) {
         const auto frames = WholeNumber(value, 1, 1'000'000'000);
         if (!frames) {
             error = "--frames needs a whole number from 1 to 1000000000, not '" + value + "'";
             return false;
         }
         c.frames = *frames;
         return true;
     }},
    {"--input", true, true,
     [](CommandLine& c, const std::string& value, std::string&) {
         c.inputFile = value;
         return true;
     }},
    {"--screenshot", true, true,
     [](CommandLine& c, const std::string& value, std::string& error) {
         if (!NamesPng(value)) {
             error = "--screenshot writes PNG: its file name must end in .png, not '" +
                     platform::Printable(value) + "'";
             return false;
         }
         c.screenshotFile = value;
         return true;
     }},
    {"--dump-ram", true, true,
     [](CommandLine& c, const std::string& value, std::string&) {
         c.dumpRamFile = value;
         return true;
     }},
    {"--settings", true, true,
     [](CommandLine& c, const std::string& value, std::string&) {
         c.settingsFile = value;
         return true;
     }},
    {"--wav", true, true,
     [](CommandLine& c, const std::string& value, std::string&) {
         c.wavFile = value;
         return true;
     }},
    {"--record", true, false,
     [](CommandLine& c, const std::string& value, std::string&) {
         c.recordFile = value;
         return true;
     }},
    {"--play", true, false,
     [](CommandLine& c, const std::string& value, std::string&) {
         c.playFile = value;
         return true;
     }},
    {"--load-state", true, true,
     [](CommandLine& c, const std::string& value, std::string&) {
         c.loadStateFile = value;
         return true;
     }},
    {"--save-state", true, true,
     [](CommandLine& c, const std::string& value, std::string&) {
         c.saveStateFile = value;
         return true;
     }},
}};

const Option* FindOption(std::string_view name) {
    const auto found = std::find_if(Options.begin(), Options.end(),
                                    [&](const Option& option) { return option.name == name; });
    return found == Options.end() ? nullptr : &*found;
}

// The checks that need the whole line.
bool CheckCombination(const CommandLine& line, const std::set<std::string_view>& given,
                      std::string& error) {
    const bool help = given.count("--help") || given.count("--version");
    if (help && given.size() > 1) {
        error = "--help and --version take no other options";
        return false;
    }
    if (line.dipHelp) {
        if (given.size() > 1 + given.count("--game") || !line.dipSettings.empty()) {
            error = "--dip help takes no other option than --game";
            return false;
        }
        return true;
    }
    if (given.count("--list-roms") && given.size() > 1 + given.count("--rom-dir")) {
        error = "--list-roms takes no other option than --rom-dir";
        return false;
    }
    if (!line.dipSettings.empty()) {
        if (!line.game) {
            error = "--dip needs --game MODULE";
            return false;
        }
        const drivers::GameDriver& driver = drivers::DriverAt(*drivers::FindDriver(*line.game));
        for (const std::string& setting : line.dipSettings) {
            if (!drivers::ApplyDipSetting(driver, 0, setting, error)) return false;
        }
    }
    if (given.count("--throttle") && given.count("--no-throttle")) {
        error = "--throttle and --no-throttle cannot be given together";
        return false;
    }
    if (given.count("--record") && given.count("--play")) {
        error = "--record and --play cannot be given together";
        return false;
    }
    if (given.count("--record") && given.count("--load-state")) {
        error = "--record records from power-on, so it cannot start from --load-state";
        return false;
    }
    if ((given.count("--record") || given.count("--play")) && !line.game &&
        line.mode == CommandLine::Mode::Desktop) {
        error = "--record and --play need --game MODULE";
        return false;
    }
    if (line.mode != CommandLine::Mode::Headless) {
        for (const Option& option : Options) {
            if (option.headlessOnly && given.count(option.name)) {
                error = std::string(option.name) + " needs --headless";
                return false;
            }
        }
        return true;
    }
    if (const std::string refused = WindowOnlyGiven(given); !refused.empty()) {
        error = "--headless does not take " + refused + ", which only the window uses";
        return false;
    }
    if (given.count("--no-sound") && given.count("--wav")) {
        error = "--no-sound and --wav cannot be given together";
        return false;
    }
    if (!line.game)
        error = "--headless needs --game MODULE";
    else if (line.frames == 0)
        error = "--headless needs --frames N";
    return error.empty();
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error) {
    CommandLine line;
    std::set<std::string_view> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto equals = argument.find('=');
        const std::string name = argument == "-h" ? "--help" : argument.substr(0, equals);
        const Option* option = FindOption(name);
        if (!option) {
            error = argument.rfind("-", 0) == 0 ? "unknown option '" + name + "'"
                                                : "unexpected argument '" + argument + "'";
            return std::nullopt;
        }
        if (!given.insert(option->name).second && option->name != "--dip") {
            error = name + " given twice";
            return std::nullopt;
        }
        std::string value;
        if (option->takesValue) {
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                error = name + " needs a value";
                return std::nullopt;
            }
            if (value.empty()) {  // an empty value would quietly mean the default
                error = name + " needs a value, not an empty one";
                return std::nullopt;
            }
        } else if (equals != std::string::npos) {
            error = name + " takes no value";
            return std::nullopt;
        }
        if (!option->apply(line, value, error)) return std::nullopt;
    }
    if (!CheckCombination(line, given, error)) return std::nullopt;
    if (line.dipHelp) line.mode = CommandLine::Mode::DipHelp;
    return line;
}

std::optional<std::vector<ScriptedKey>> ParseInputScript(const std::string& text,
                                                         std::string& error, long lastFrame) {
    std::vector<ScriptedKey> keys;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        std::string frame, direction, code, extra;
        fields >> frame >> direction >> code >> extra;
        if (frame.empty() || frame.front() == '#') continue;
        const auto frameNumber = WholeNumber(frame, 0, 1'000'000'000);
        const auto keyCode = WholeNumber(code, 0, 32767);
        if (!frameNumber || (direction != "down" && direction != "up") || !keyCode ||
            !extra.empty()) {
            error = "input line " + std::to_string(number) +
                    ": expected 'FRAME down|up KEYCODE', got '" + platform::Printable(line) + "'";
            return std::nullopt;
        }
        const std::string where = "input line " + std::to_string(number) + ": ";
        if (std::find(ScriptKeyCodes.begin(), ScriptKeyCodes.end(), *keyCode) ==
            ScriptKeyCodes.end()) {
            error = where + "key code " + std::to_string(*keyCode) +
                    " is none of the keys (49-53, 17, 37-40, 84, 27, 13)";
            return std::nullopt;
        }
        if (!keys.empty() && *frameNumber < keys.back().frame) {
            error = where + "frame " + std::to_string(*frameNumber) + " comes before frame " +
                    std::to_string(keys.back().frame) + " of the line before";
            return std::nullopt;
        }
        if (lastFrame > 0 && *frameNumber > lastFrame) {
            error = where + "frame " + std::to_string(*frameNumber) + " is past the run's " +
                    std::to_string(lastFrame) + " frames (--frames)";
            return std::nullopt;
        }
        keys.push_back({*frameNumber, direction == "down", static_cast<int>(*keyCode)});
    }
    return keys;
}

std::string UsageText() {
    return "usage: velbor [--game MODULE] [--rom-dir DIR] [--throttle | --no-throttle]\n"
           "              [--skip-frame] [--scan-lines] [--full-screen] [--scale N|auto]\n"
           "              [--no-sound] [--no-gamepad] [--8-way] [--dip NAME=VALUE]...\n"
           "              [--record FILE | --play FILE]\n"
           "       velbor --headless --game MODULE --frames N [--rom-dir DIR] [--input FILE]\n"
           "              [--screenshot FILE.png] [--dump-ram FILE] [--settings FILE]\n"
           "              [--wav FILE.wav] [--load-state FILE] [--save-state FILE]\n"
           "              [--record FILE | --play FILE] [--throttle] [--dip NAME=VALUE]...\n"
           "       velbor --list-roms [--rom-dir DIR]\n"
           "       velbor --dip help [--game MODULE]\n"
           "       velbor --help | --version\n"
           "\n"
           "  --game MODULE        start that game at once: " +
           ModuleNames() +
           "\n"
           "  --rom-dir DIR        look for the ROM sets in DIR alone (default: the current\n"
           "                       directory, then $XDG_DATA_HOME/velbor/roms, then the\n"
           "                       installed share/velbor/roms); a folder F may be F.zip or F.7z\n"
           "  --list-roms          say where each game's ROM set is, or every file it lacks\n"
           "  --throttle           hold the game to 60 frames a second, the board's own speed;\n"
           "                       with the game's sound PROM (82s126.1m) it plays sound (the\n"
           "                       desktop program's default; headless runs go flat out)\n"
           "  --no-throttle        run the desktop program flat out, silent\n"
           "  --skip-frame         draw every other frame only\n"
           "  --scan-lines         double-size picture with scan lines in full screen\n"
           "  --full-screen        switch to full screen once each game runs; F11 switches\n"
           "                       between window and full screen during a game, Esc stops it\n"
           "  --no-gamepad         leave game controllers alone\n"
           "  --8-way              let a pad's diagonals through (default: 4-way, the last\n"
           "                       direction added wins, as on the board's stick)\n"
           "  --scale N|auto       show the window N times as large (1-8, sharp square\n"
           "                       pixels; auto: the largest that fits the screen), and\n"
           "                       full screen at the largest whole factor that fits\n"
           "  --no-sound           keep silent\n"
           "  --dip NAME=VALUE     set one of the game's DIP switches for this run (with\n"
           "                       --game; repeatable); --dip help lists them\n"
           "  --record FILE        write the input of every frame from power-on as a\n"
           "                       recording, which --play replays to the same picture\n"
           "  --play FILE          play a recording back (the keys do nothing until it ends)\n"
           "  --headless           run without a window for N frames, then print one line:\n"
           "                       frames, emulated seconds, wall seconds, frames per second\n"
           "  --input FILE         key events, one per line: FRAME down|up KEYCODE; the key\n"
           "                       changes once FRAME frames have run\n"
           "  --screenshot FILE    write the picture last shown as PNG\n"
           "  --dump-ram FILE      write the 64 KiB of RAM as seen by the CPU\n"
           "  --settings FILE      keep the hi-scores in this INI file (default: in memory)\n"
           "  --wav FILE           record the sound as a WAV file: 16-bit PCM, mono,\n"
           "                       96000 samples a second, 1600 a frame; needs the game's\n"
           "                       waveform PROM (82s126.1m)\n"
           "  --load-state FILE    start from a saved state (after the set loads); --frames\n"
           "                       and --input count from there\n"
           "  --save-state FILE    write the machine's state after the last frame\n"
           "\n"
           "Exit status: 0 after a completed run; 1 when the ROM set is incomplete, --wav\n"
           "finds no waveform PROM, a state or recording is refused or an output file\n"
           "cannot be written; 2 for a bad command\n"
           "line or input file; 3 when the run's hi-score could not be stored in the\n"
           "--settings file (stderr says why). --list-roms: 0 when all nine sets are\n"
           "complete, 1 otherwise.\n"
           "\n"
           "The desktop program keeps the player's settings (scale, full screen, throttle,\n"
           "sound, volume, pad, keys, DIP switches) in $XDG_CONFIG_HOME/velbor/velbor.ini;\n"
           "the options above override them for one run.\n";
}

std::string DipHelpText(const CommandLine& commandLine) {
    std::string text;
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const drivers::GameDriver& driver = drivers::DriverAt(index);
        if (commandLine.game && *commandLine.game != driver.ModuleName) continue;
        text += drivers::DipSwitchHelp(driver);
    }
    return text +
           "Set one with --dip NAME=VALUE (repeatable), e.g. --dip Lives=5 --dip Bonus=none.\n";
}

std::string VersionText() {
    return "velbor " VELBOR_VERSION "\n";
}

}  // namespace app
