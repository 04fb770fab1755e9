// A place holds a set when its combined file or all its single files can be
// read; every file is read aside first, so an incomplete set loads nothing.
#include "control/rom_loader.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "control/emu.h"
#include "control/services.h"
#include "hardware/memory_planes.h"

namespace emu {
namespace {

using platform::RomFile;

platform::RomFile ReadEntry(std::size_t place, const drivers::GameDriver& driver,
                            const drivers::RomFileEntry& entry) {
    return Services().files->Read(place, entry.Path, driver.ModuleName,
                                  static_cast<std::size_t>(entry.Length));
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

PlaceOffer OfferOf(std::size_t place, const drivers::GameDriver& driver) {
    RomFile combined = ReadEntry(place, driver, driver.RomList.front());
    if (Usable(combined)) return {true, true, {std::move(combined)}, {}};
    PlaceOffer offer{true, false, {}, {}};
    if (combined.state == RomFile::State::Unusable) offer.problems.push_back(Problem(combined));
    for (const drivers::RomFileEntry& entry : driver.RomList.subspan(1)) {
        offer.files.push_back(ReadEntry(place, driver, entry));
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

void ReportMissing(const RomSetSurvey& survey) {
    std::string detail;
    for (const std::string& line : survey.missing) detail += (detail.empty() ? "" : "\n") + line;
    Services().messages->Show("Missing RomSet", "Error", platform::MessageIcon::Error, detail);
    HandleKeyDown(EscKey, 0);
}

}  // namespace

void FillMemory(std::int32_t start, std::int32_t count, std::uint8_t value) {
    std::fill_n(pacmanhw::MachineMemory.begin() + start, count + 1, value);
}

RomSetSurvey SurveyRomSet(const drivers::GameDriver& driver) {
    RomSetSurvey survey;
    for (std::size_t place = 0; place < Services().files->PlaceCount(); ++place) {
        PlaceOffer offer = OfferOf(place, driver);
        if (offer.complete) {
            survey = {true, place, offer.combined, std::move(offer.files), {}, {}};
            NoteSizes(survey, driver);
            return survey;
        }
        survey.missing.insert(survey.missing.end(), offer.problems.begin(), offer.problems.end());
    }
    return survey;
}

bool LoadRomSet(const drivers::GameDriver& driver) {
    const RomSetSurvey survey = SurveyRomSet(driver);
    if (!survey.found) {
        ReportMissing(survey);
        return false;
    }
    const auto entries = EntriesOf(survey, driver);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::vector<std::uint8_t>& bytes = survey.files[i].bytes;
        std::copy(bytes.begin(), bytes.end(),
                  pacmanhw::MachineMemory.begin() + entries[i].LoadOffset);
    }
    return true;
}

platform::RomFile ReadRomSetFile(const drivers::GameDriver& driver, std::string_view romPath,
                                 std::size_t length) {
    const RomSetSurvey survey = SurveyRomSet(driver);
    if (!survey.found) return {};
    return Services().files->Read(survey.place, romPath, driver.ModuleName, length);
}

}  // namespace emu
