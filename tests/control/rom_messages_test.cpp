// What a player is told about a ROM set: the missing set's message names the
// game and the forms a set may take, an archive that cannot be read is named
// once with its reason, a clone kept whole in its own archive is complete,
// and a set without its sound PROM runs silent with one note a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "control/machine.h"
#include "control/rom_loader.h"
#include "control/waveform_prom.h"
#include "drivers/catalogue.h"
#include "tests/support/test_archives.h"
#include "tests/support/test_platform.h"

namespace {

using testing_support::ArchiveFormat;
using testing_support::ArchiveMember;
using testing_support::TempDir;

const drivers::GameDriver& Driver(const char* module) {
    return drivers::DriverAt(*drivers::FindDriver(module));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The single files of a driver's set as archive members, under their folder
// (or, with flat, without it), each filled with its own byte.
std::vector<ArchiveMember> Singles(const drivers::GameDriver& driver, bool flat,
                                   std::uint8_t fill = 0x10) {
    std::vector<ArchiveMember> members;
    for (const drivers::RomFileEntry& entry : driver.RomList.subspan(1)) {
        std::string name(entry.Path);
        std::replace(name.begin(), name.end(), '\\', '/');
        if (flat) name = name.substr(name.find('/') + 1);
        members.push_back(
            {name, std::vector<std::uint8_t>(static_cast<std::size_t>(entry.Length), fill++)});
    }
    return members;
}

class RomMessages : public ::testing::Test {
  protected:
    RomMessages() : platform(folder.Path().string()) {}

    // The one message of a failed load, its detail as lines.
    std::vector<std::string> MissingDetail(const drivers::GameDriver& driver) {
        platform.messages.shown.clear();
        EXPECT_FALSE(machine.LoadRomSet(driver));
        if (platform.messages.shown.size() != 1) {
            ADD_FAILURE() << platform.messages.shown.size() << " messages";
            return {};
        }
        return Lines(platform.messages.shown[0].detail);
    }

    TempDir folder;
    testing_support::TestPlatform platform;
    emu::Machine& machine = platform.machine;
};

// The title is the game's name as the File menu shows it; the last line of
// the detail names the folder, the two archives and the combined file.
TEST_F(RomMessages, AMissingSetNamesTheGameAndTheFormsItMayTake) {
    struct Case {
        const char* module;
        const char* title;
        const char* combined;
    };
    for (const Case& c : {Case{"pacman", "Pacman", "pacman.rom"},
                          Case{"mspacman", "Ms Pacman", "mspacman/mspacman.rom"},
                          Case{"pacmanm", "Pacman (MidWay License)", "pacmanm/pacman.rom"}}) {
        SCOPED_TRACE(c.module);
        const drivers::GameDriver& driver = Driver(c.module);
        const std::vector<std::string> lines = MissingDetail(driver);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(platform.messages.shown[0].text, "Missing RomSet");
        EXPECT_EQ(platform.messages.shown[0].title, c.title);
        EXPECT_EQ(platform.messages.shown[0].title, driver.MenuCaption);
        EXPECT_EQ(lines.size(), driver.RomList.size()) << "each single file, then the forms";
        const std::string module(c.module);
        for (const std::string& form :
             {"folder " + module, module + ".zip", module + ".7z", std::string(c.combined)})
            EXPECT_NE(lines.back().find(form), std::string::npos) << form << ": " << lines.back();
    }
}

// An archive that is no archive fails for every file it should hold: named
// once, with its reason, in each place that has one.
TEST_F(RomMessages, AnArchiveThatCannotBeReadIsNamedOnceWithItsReason) {
    TempDir second;
    platform::FileSystem twoPlaces({folder.Path().string(), second.Path().string()});
    for (const std::filesystem::path& place : {folder.Path(), second.Path()})
        testing_support::WriteBytes(place / "pacman.zip", std::vector<std::uint8_t>(5000, 0x5A));
    const emu::RomSetSurvey survey = emu::SurveyRomSet(twoPlaces, Driver("pacman"));
    ASSERT_FALSE(survey.found);
    ASSERT_EQ(survey.missing.size(), 2u);
    const std::filesystem::path places[] = {folder.Path(), second.Path()};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string archive = (places[i] / "pacman.zip").string();
        EXPECT_EQ(survey.missing[i].rfind(archive + ": is not a readable zip or 7z archive", 0), 0u)
            << survey.missing[i];
    }

    // In the message too: one line for the archive, one for the forms.
    testing_support::WriteBytes(folder.Path() / "pacman.7z", std::vector<std::uint8_t>(64, 0x37));
    std::filesystem::remove(folder.Path() / "pacman.zip");
    const std::vector<std::string> lines = MissingDetail(Driver("pacman"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind((folder.Path() / "pacman.7z").string() + ": ", 0), 0u) << lines[0];
}

// Members that are wrong each on their own keep a line each, in an archive
// that reads well otherwise, in zip and 7z alike.
TEST_F(RomMessages, WrongMembersOfAGoodArchiveKeepALineEach) {
    for (const ArchiveFormat format : {ArchiveFormat::Zip, ArchiveFormat::SevenZip}) {
        TempDir place;
        testing_support::TestPlatform onPlace(place.Path().string());
        std::vector<ArchiveMember> members = Singles(Driver("pacman"), true);
        members[0].bytes.push_back(0);  // pacman.6e: one byte too many
        members[1].bytes.push_back(0);  // pacman.6f: the same fault
        const std::string archive =
            (place.Path() / (format == ArchiveFormat::Zip ? "pacman.zip" : "pacman.7z")).string();
        testing_support::WriteArchive(archive, format, members);
        const emu::RomSetSurvey survey = emu::SurveyRomSet(onPlace.files, Driver("pacman"));
        ASSERT_FALSE(survey.found);
        const std::string tooLarge = ": holds more than the 4096 bytes of its ROM entry";
        const std::vector<std::string> expected{archive + " member pacman.6e" + tooLarge,
                                                archive + " member pacman.6f" + tooLarge};
        EXPECT_EQ(survey.missing, expected);
    }
}

// A clone that takes the shared graphics from pacman/ looks in its own
// archive or folder first; what it lacks there comes from pacman/.
TEST_F(RomMessages, AClonesOwnFolderOrArchiveIsLookedInFirst) {
    const drivers::GameDriver& midway = Driver("pacmanm");
    struct Case {
        const char* name;
        bool ownArchive;           // pacmanm.zip, else the folder pacmanm/
        bool ownGraphics;          // pacmanm's place holds pacman.5e and pacman.5f
        bool sharedFolder;         // pacman/ holds them
        const char* graphicsFrom;  // the container of pacman.5e, relative to the place
    };
    const Case cases[] = {
        {"whole archive", true, true, false, "pacmanm.zip"},
        {"whole archive beside pacman/", true, true, true, "pacmanm.zip"},
        {"whole folder beside pacman/", false, true, true, "pacmanm"},
        {"archive without the graphics", true, false, true, "pacman"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir place;
        std::vector<ArchiveMember> own = Singles(midway, true, 0x20);
        if (!c.ownGraphics) own.resize(4);
        if (c.ownArchive) {
            testing_support::WriteArchive(place.Path() / "pacmanm.zip", ArchiveFormat::Zip, own);
        } else {
            for (const ArchiveMember& member : own)
                testing_support::WriteBytes(place.Path() / "pacmanm" / member.name, member.bytes);
        }
        if (c.sharedFolder) {
            for (const char* name : {"pacman.5e", "pacman.5f"})
                testing_support::WriteBytes(place.Path() / "pacman" / name,
                                            std::vector<std::uint8_t>(0x1000, 0xEE));
        }
        platform::FileSystem files(place.Path().string());
        const emu::RomSetSurvey survey = emu::SurveyRomSet(files, midway);
        ASSERT_TRUE(survey.found) << (survey.missing.empty() ? "" : survey.missing[0]);
        ASSERT_EQ(survey.files.size(), 6u);
        EXPECT_EQ(survey.files[4].container, (place.Path() / c.graphicsFrom).string());
        const std::uint8_t expected = c.ownGraphics ? 0x24 : 0xEE;
        EXPECT_EQ(survey.files[4].bytes, std::vector<std::uint8_t>(0x1000, expected));
        EXPECT_EQ(survey.files[0].container,
                  (place.Path() / (c.ownArchive ? "pacmanm.zip" : "pacmanm")).string());
    }

    // Neither place holding them: the graphics are missing where the driver names them.
    TempDir bare;
    std::vector<ArchiveMember> programs = Singles(midway, true);
    programs.resize(4);
    testing_support::WriteArchive(bare.Path() / "pacmanm.zip", ArchiveFormat::Zip, programs);
    const emu::RomSetSurvey survey =
        emu::SurveyRomSet(platform::FileSystem(bare.Path().string()), midway);
    const std::vector<std::string> expected{(bare.Path() / "pacman/pacman.5e").string(),
                                            (bare.Path() / "pacman/pacman.5f").string()};
    EXPECT_EQ(survey.missing, expected);
}

// Without its waveform PROM a set is complete and its run silent; each run's
// start notes it once, naming where the PROM was looked for.
TEST_F(RomMessages, ASetWithoutItsSoundPromRunsWithOneNoteARun) {
    folder.Write("pacman.rom", testing_support::TestProgramRomSet());
    for (int run = 1; run <= 2; ++run) {
        ASSERT_TRUE(machine.StartRun(Driver("pacman")));
        machine.RunFrame();
        machine.EndRun();
        EXPECT_TRUE(platform.messages.shown.empty());
        const std::string note =
            "no sound: " + (folder.Path() / "pacman/82s126.1m").string() + " not found";
        EXPECT_EQ(platform.messages.notes, std::vector<std::string>(run, note));
    }

    folder.Write("pacman/82s126.1m", std::vector<std::uint8_t>(256, 7));
    platform.messages.notes.clear();
    ASSERT_TRUE(machine.StartRun(Driver("pacman")));
    machine.EndRun();
    EXPECT_TRUE(platform.messages.notes.empty());
}

// A clone names each place its PROM was looked for; one that is there but
// cannot be read is named with its reason.
TEST_F(RomMessages, TheSoundNoteNamesEachPlaceOrTheReason) {
    const drivers::GameDriver& midway = Driver("pacmanm");
    for (const ArchiveMember& member : Singles(midway, false))
        folder.Write(member.name, member.bytes);
    const std::string own = (folder.Path() / "pacmanm/82s126.1m").string();
    const std::string shared = (folder.Path() / "pacman/82s126.1m").string();
    EXPECT_EQ(emu::WaveformPromAbsence(platform.files, midway),
              own + " or " + shared + " not found");

    std::filesystem::create_directories(folder.Path() / "pacmanm/82s126.1m");  // not a file
    EXPECT_EQ(emu::WaveformPromAbsence(platform.files, midway),
              own + " or " + shared + " not found")
        << "a folder is no file";
    std::filesystem::remove(folder.Path() / "pacmanm/82s126.1m");

    // Two spellings, neither the driver's: the file is there but ambiguous.
    folder.Write("pacmanm/82S126.1m", std::vector<std::uint8_t>(256, 7));
    folder.Write("pacmanm/82s126.1M", std::vector<std::uint8_t>(256, 7));
    const std::string clash = emu::WaveformPromAbsence(platform.files, midway);
    EXPECT_EQ(clash.rfind(own + ": ", 0), 0u) << clash;
    EXPECT_EQ(clash.find(" not found"), std::string::npos) << clash;
    std::filesystem::remove(folder.Path() / "pacmanm/82S126.1m");
    std::filesystem::remove(folder.Path() / "pacmanm/82s126.1M");

    folder.Write("pacman/82s126.1m", std::vector<std::uint8_t>(256, 7));
    EXPECT_EQ(emu::WaveformPromAbsence(platform.files, midway), "");
    EXPECT_EQ(emu::WaveformPromAbsence(platform.files, Driver("mspacman")), "")
        << "no set found: nothing to say about its sound";
}

}  // namespace
