// The command line of the velbor program: desktop options, the headless run,
// --help and --version.
#ifndef VELBOR_APP_COMMAND_LINE_H
#define VELBOR_APP_COMMAND_LINE_H

#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    enum class Mode { Desktop, Headless, Help, Version, ListRoms, DipHelp };
    Mode mode = Mode::Desktop;

    std::optional<std::string> game;  // driver module name
    std::string romDirectory;         // empty: the search path
    bool throttle = false;            // --throttle: on for this run
    bool noThrottle = false;          // --no-throttle: off for this run
    bool skipFrame = false;
    bool scanLines = false;
    bool fullScreen = false;
    bool noGamepad = false;
    bool eightWay = false;  // the pads pass diagonals through
    // Whole-number scaling of the window and full screen: 0 when not given,
    // 1-8, or ScaleAuto (the largest that fits the screen).
    static constexpr int ScaleAuto = -1;
    int scale = 0;
    bool noSound = false;
    // --dip NAME=VALUE, in order: the game's DIP switches for this run only,
    // over the kept ones; each checked against the game's switch table.
    std::vector<std::string> dipSettings;
    bool dipHelp = false;    // --dip help: list the switches (mode DipHelp)
    std::string recordFile;  // the run's input from power-on, as a recording
    std::string playFile;    // a recording played back

    // Headless run only.
    long frames = 0;
    std::string inputFile;
    std::string screenshotFile;
    std::string dumpRamFile;
    std::string settingsFile;
    std::string wavFile;        // the run's sound, 16-bit mono at 96 kHz
    std::string loadStateFile;  // applied after the set loads, before the first frame
    std::string saveStateFile;  // written after the last frame
};

// Parses argv[1..]; on a bad argument returns nothing and sets error to a
// one-line message naming the problem.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error);

// One line of a headless --input script: "FRAME down|up KEYCODE". The key goes
// down or up once FRAME frames have run, so frame FRAME is the first to see it.
struct ScriptedKey {
    long frame = 0;
    bool down = false;
    int keyCode = 0;
};

// Blank lines and lines starting with '#' are skipped. A line must press or
// let go of one of the keys (49-52, 17, 37-40, 84, 27 Esc, 13 Enter), at a
// frame no earlier than the line before and, with lastFrame (--frames), no
// later than that. On a bad line returns nothing and sets error to a message
// naming the line.
std::optional<std::vector<ScriptedKey>> ParseInputScript(const std::string& text,
                                                         std::string& error, long lastFrame = 0);

std::string UsageText();
// --dip help: the switches of the --game, or of every game.
std::string DipHelpText(const CommandLine& commandLine);
std::string VersionText();

}  // namespace app

#endif
