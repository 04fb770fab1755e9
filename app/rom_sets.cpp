#include "app/rom_sets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "control/emu.h"
#include "control/rom_loader.h"
#include "control/waveform_prom.h"
#include "drivers/catalogue.h"
#include "platform/file_system.h"

namespace app {
namespace {

constexpr const char* Indent = "          ";

// The folders and archives the set's files come from, each once.
std::string Containers(const emu::RomSetSurvey& survey) {
    std::vector<std::string> seen;
    for (const platform::RomFile& file : survey.files)
        if (std::find(seen.begin(), seen.end(), file.container) == seen.end())
            seen.push_back(file.container);
    std::string text;
    for (const std::string& container : seen) text += (text.empty() ? "" : ", ") + container;
    return text;
}

void PrintLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) std::printf("%s%s\n", Indent, line.c_str());
}

// A set taken from more than one folder or archive (a clone's own files and
// the shared graphics): where each file came from, one a line.
void PrintSources(const emu::RomSetSurvey& survey) {
    const bool oneContainer = std::all_of(
        survey.files.begin(), survey.files.end(),
        [&](const platform::RomFile& file) { return file.container == survey.files[0].container; });
    if (oneContainer) return;
    for (const platform::RomFile& file : survey.files)
        std::printf("%s%s\n", Indent, file.location.c_str());
}

// One game's lines; true when its set is complete.
bool ReportSet(const platform::FileSystem& files, const drivers::GameDriver& driver) {
    const emu::RomSetSurvey survey = emu::SurveyRomSet(files, driver);
    const std::string module(driver.ModuleName);
    if (!survey.found) {
        std::printf("%-9s incomplete, missing:\n", module.c_str());
        PrintLines(survey.missing);
        return false;
    }
    const char* kind = survey.combined ? " (combined file)" : "";
    if (survey.sizeDiffers.empty()) {
        std::printf("%-9s complete: %s%s\n", module.c_str(), Containers(survey).c_str(), kind);
        PrintSources(survey);
        return true;
    }
    std::printf("%-9s found in %s%s, but sizes differ:\n", module.c_str(),
                Containers(survey).c_str(), kind);
    PrintLines(survey.sizeDiffers);
    return false;
}

}  // namespace

std::vector<std::string> RomPlaces(const CommandLine& commandLine) {
    return platform::RomSearchPath(commandLine.romDirectory, std::getenv("XDG_DATA_HOME"),
                                   std::getenv("HOME"), platform::FileSystem::ProgramDirectory());
}

int ListRoms(const CommandLine& commandLine) {
    platform::FileSystem files(RomPlaces(commandLine));
    std::printf("ROM sets searched for in:\n");
    for (std::size_t place = 0; place < files.PlaceCount(); ++place)
        std::printf("%s%s\n", Indent, files.Place(place).c_str());
    int complete = 0;
    for (int index = 0; index < drivers::DriverCount; ++index)
        complete += ReportSet(files, drivers::DriverAt(index)) ? 1 : 0;
    // A set without its waveform PROM is complete, and its game silent.
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const drivers::GameDriver& driver = drivers::DriverAt(index);
        const std::string absence = emu::WaveformPromAbsence(files, driver);
        if (!absence.empty())
            std::printf("%-9s no sound: %s\n", std::string(driver.ModuleName).c_str(),
                        absence.c_str());
    }
    std::printf("%d of %d sets complete\n", complete, drivers::DriverCount);
    return complete == drivers::DriverCount ? 0 : 1;
}

}  // namespace app
