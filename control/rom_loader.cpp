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

// The folder part of a ROM path ("pacman" of "pacman\\pacman.5e"); empty for none.
std::string_view FolderOf(std::string_view romPath) {
    const std::size_t separator = romPath.find('\\');
    return separator == std::string_view::npos ? std::string_view() : romPath.substr(0, separator);
}

// A file the driver takes from another game's folder (the shared graphics) is
// looked for in its own folder or archive first, so that a clone kept whole
// in one archive is complete; then where the entry names it. What the entry
// names is reported when neither holds it.
platform::RomFile ReadEntry(const platform::FileSystem& files, std::size_t place,
                            const drivers::GameDriver& driver, const drivers::RomFileEntry& entry) {
    const auto length = static_cast<std::size_t>(entry.Length);
    const std::string_view folder = FolderOf(entry.Path);
    if (!folder.empty() && !platform::SameNameIgnoringCase(folder, driver.ModuleName)) {
        const std::string own = std::string(driver.ModuleName) + "\\" +
                                std::string(entry.Path.substr(folder.size() + 1));
        RomFile mine = files.Read(place, own, driver.ModuleName, length);
        if (mine.state == RomFile::State::Found) return mine;
    }
    return files.Read(place, entry.Path, driver.ModuleName, length);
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

// No member of an archive has a file name holding a '/'.
constexpr std::string_view NoMemberName = "/";

bool InArchive(const RomFile& file) {
    return file.location.starts_with(file.container + " member ");
}

// An archive that cannot be used at all fails the same way for a name it does
// not hold, while one whose members are fine reports such a name missing.
// romPath is the path the file was read by; an Unusable file always comes from
// there, since its own folder's copy is taken only when found.
bool ArchiveUnusable(const platform::FileSystem& files, std::size_t place,
                     const drivers::GameDriver& driver, std::string_view romPath) {
    const std::string_view folder = FolderOf(romPath);
    const std::string probe =
        std::string(folder.empty() ? driver.ModuleName : folder) + "\\" + std::string(NoMemberName);
    return files.Read(place, probe, driver.ModuleName, 1).state == RomFile::State::Unusable;
}

// The problems of one place, an archive that cannot be used at all named once
// with its reason rather than once for every file it should hold.
class PlaceProblems {
  public:
    PlaceProblems(const platform::FileSystem& files, std::size_t place,
                  const drivers::GameDriver& driver)
        : files_(files), place_(place), driver_(driver) {}

    void Note(const RomFile& file, std::string_view romPath) {
        if (file.state == RomFile::State::Unusable && InArchive(file)) {
            if (std::find(damaged_.begin(), damaged_.end(), file.container) != damaged_.end())
                return;
            if (ArchiveUnusable(files_, place_, driver_, romPath)) {
                damaged_.push_back(file.container);
                lines.push_back(file.container + ": " + file.problem);
                return;
            }
        }
        lines.push_back(Problem(file));
    }

    std::vector<std::string> lines;

  private:
    const platform::FileSystem& files_;
    std::size_t place_;
    const drivers::GameDriver& driver_;
    std::vector<std::string> damaged_;  // archives named already
};

PlaceOffer OfferOf(const platform::FileSystem& files, std::size_t place,
                   const drivers::GameDriver& driver) {
    const drivers::RomFileEntry& first = driver.RomList.front();
    RomFile combined = ReadEntry(files, place, driver, first);
    if (Usable(combined)) return {true, true, {std::move(combined)}, {}};
    PlaceOffer offer{true, false, {}, {}};
    PlaceProblems problems(files, place, driver);
    if (combined.state == RomFile::State::Unusable) problems.Note(combined, first.Path);
    for (const drivers::RomFileEntry& entry : driver.RomList.subspan(1)) {
        offer.files.push_back(ReadEntry(files, place, driver, entry));
        if (Usable(offer.files.back())) continue;
        offer.complete = false;
        problems.Note(offer.files.back(), entry.Path);
    }
    offer.problems = std::move(problems.lines);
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

std::string RomSetForms(const drivers::GameDriver& driver) {
    const std::string module(driver.ModuleName);
    std::string combined(driver.RomList.front().Path);
    std::replace(combined.begin(), combined.end(), '\\', '/');
    return "Any of these in one of the places searched holds the set: the folder " + module +
           ", the archive " + module + ".zip or " + module + ".7z, or the combined file " +
           combined + ".";
}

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
        services_.messages->Show("Missing RomSet", std::string(driver.MenuCaption),
                                 platform::MessageIcon::Error,
                                 MissingDetail(survey) + "\n" + RomSetForms(driver));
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
