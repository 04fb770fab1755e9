// A place holds a set when its combined file or all its single files can be
// read; every file is read aside first, so an incomplete set loads nothing.
#include "control/rom_loader.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "control/machine.h"

namespace emu {
namespace {

using platform::RomFile;

platform::RomFile ReadEntry(const platform::FileSystem& files, std::size_t place,
                            const drivers::GameDriver& driver, const drivers::RomFileEntry& entry) {
    return files.Read(place, entry.Path, driver.ModuleName, static_cast<std::size_t>(entry.Length));
}

bool Usable(const RomFile& file) {
    return file.state == RomFile::State::Found;
}

std::string Problem(const RomFile& file) {
    return file.state == RomFile::State::Unusable ? file.location + ": " + file.problem
                                                  : file.location;
}

// The files one place offers for the set: the combined file, or every single
// file; incomplete when one of those is not usable. problems: the unusable
// combined file and every single file that is missing or unusable.
struct PlaceOffer {
    bool complete = false;
    bool combined = false;
    std::vector<RomFile> files;  // in ROM list order from entry 0 or from entry 1
    std::vector<std::string> problems;
};

PlaceOffer OfferOf(const platform::FileSystem& files, std::size_t place,
                   const drivers::GameDriver& driver) {
    RomFile combined = ReadEntry(files, place, driver, driver.RomList.front());
    if (Usable(combined)) return {true, true, {std::move(combined)}, {}};
    PlaceOffer offer{true, false, {}, {}};
    if (combined.state == RomFile::State::Unusable) offer.problems.push_back(Problem(combined));
    for (const drivers::RomFileEntry& entry : driver.RomList.subspan(1)) {
        offer.files.push_back(ReadEntry(files, place, driver, entry));
        if (Usable(offer.files.back())) continue;
        offer.complete = false;
        offer.problems.push_back(Problem(offer.files.back()));
    }
    return offer;
}

// The entries the offered files load: entry 0, or entries 1 on.
std::span<const drivers::RomFileEntry> EntriesOf(const RomSetSurvey& survey,
                                                 const drivers::GameDriver& driver) {
    return survey.combined ? driver.RomList.first(1) : driver.RomList.subspan(1);
}

void NoteSizes(RomSetSurvey& survey, const drivers::GameDriver& driver) {
    const auto entries = EntriesOf(survey, driver);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RomFile& file = survey.files[i];
        if (file.size == static_cast<std::uint64_t>(entries[i].Length)) continue;
        survey.sizeDiffers.push_back(file.location + ": " + std::to_string(file.size) +
                                     " bytes, its entry " + std::to_string(entries[i].Length));
    }
}

std::string MissingDetail(const RomSetSurvey& survey) {
    std::string detail;
    for (const std::string& line : survey.missing) detail += (detail.empty() ? "" : "\n") + line;
    return detail;
}

}  // namespace

void Machine::FillMemory(std::int32_t start, std::int32_t count, std::uint8_t value) {
    std::fill_n(board_->MachineMemory.begin() + start, count + 1, value);
}

RomSetSurvey SurveyRomSet(const platform::FileSystem& files, const drivers::GameDriver& driver) {
    RomSetSurvey survey;
    for (std::size_t place = 0; place < files.PlaceCount(); ++place) {
        PlaceOffer offer = OfferOf(files, place, driver);
        if (offer.complete) {
            survey = {true, place, offer.combined, std::move(offer.files), {}, {}};
            NoteSizes(survey, driver);
            return survey;
        }
        survey.missing.insert(survey.missing.end(), offer.problems.begin(), offer.problems.end());
    }
    return survey;
}

bool Machine::LoadRomSet(const drivers::GameDriver& driver) {
    const RomSetSurvey survey = SurveyRomSet(*services_.files, driver);
    if (!survey.found) {
        services_.messages->Show("Missing RomSet", "Error", platform::MessageIcon::Error,
                                 MissingDetail(survey));
        RequestStop();
        return false;
    }
    const auto entries = EntriesOf(survey, driver);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::vector<std::uint8_t>& bytes = survey.files[i].bytes;
        std::copy(bytes.begin(), bytes.end(),
                  board_->MachineMemory.begin() + entries[i].LoadOffset);
    }
    return true;
}

platform::RomFile ReadRomSetFile(const platform::FileSystem& files,
                                 const drivers::GameDriver& driver, std::string_view romPath,
                                 std::size_t length) {
    const RomSetSurvey survey = SurveyRomSet(files, driver);
    if (!survey.found) return {};
    return files.Read(survey.place, romPath, driver.ModuleName, length);
}

}  // namespace emu
