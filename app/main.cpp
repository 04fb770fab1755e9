// velbor: parses the command line, answers --help, --version, --list-roms and
// --dip help without any display, and hands the rest to the headless or the desktop front end.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/front_ends.h"
#include "app/rom_sets.h"
#include "app/stop_signals.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto commandLine = app::ParseCommandLine(arguments, error);
    if (!commandLine) {
        std::fprintf(stderr, "velbor: %s (see velbor --help)\n", error.c_str());
        return 2;
    }
    switch (commandLine->mode) {
        case app::CommandLine::Mode::Help: std::fputs(app::UsageText().c_str(), stdout); return 0;
        case app::CommandLine::Mode::Version:
            std::fputs(app::VersionText().c_str(), stdout);
            return 0;
        case app::CommandLine::Mode::Headless:
            app::CatchStopSignals();
            return app::RunHeadless(*commandLine);
        case app::CommandLine::Mode::ListRoms: return app::ListRoms(*commandLine);
        case app::CommandLine::Mode::DipHelp:
            std::fputs(app::DipHelpText(*commandLine).c_str(), stdout);
            return 0;
        case app::CommandLine::Mode::Desktop: break;
    }
    app::CatchStopSignals();
    return app::RunDesktop(*commandLine, argc, argv);
}
