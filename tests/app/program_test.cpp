// The velbor program itself: exit statuses, messages, the headless run's
// summary, screenshot, RAM dump, settings file and scripted input.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <fstream>

#include "drivers/catalogue.h"
#include "tests/support/program_run.h"
#include "tests/support/test_archives.h"
#include "tests/support/test_platform.h"

namespace {

using Outcome = testing_support::ProgramOutcome;
using testing_support::ReadText;
using testing_support::ShellQuoted;
using testing_support::TempDir;

class Program : public ::testing::Test {
  protected:
    // shellPrefix: what runs before the program ("cd DIR && VAR=value").
    static Outcome Run(const std::vector<std::string>& arguments,
                       const std::string& shellPrefix = {},
                       const std::string& program = VELBOR_PROGRAM) {
        return testing_support::RunProgram(program, arguments, shellPrefix);
    }
    std::string In(const std::string& name) const { return (folder.Path() / name).string(); }
    TempDir folder;
};

TEST_F(Program, HelpAndVersionNeedNoDisplay) {
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: velbor"), std::string::npos);
    for (const char* told : {"F11", "--no-gamepad", "--8-way"})
        EXPECT_NE(help.out.find(told), std::string::npos) << told;
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "velbor 0.10\n");
}

TEST_F(Program, WithoutADisplayTheDesktopProgramSaysSoInOneLine) {
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
    const std::string deadDisplay = "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4711 ";
    for (const std::string& environment : {noDisplay, deadDisplay}) {
        const Outcome desktop = Run({"--game", "pacman"}, environment);
        EXPECT_EQ(desktop.status, 1) << environment;
        EXPECT_EQ(std::count(desktop.err.begin(), desktop.err.end(), '\n'), 1) << desktop.err;
        EXPECT_NE(desktop.err.find("display"), std::string::npos) << desktop.err;
        EXPECT_NE(desktop.err.find("--headless"), std::string::npos) << desktop.err;
    }
    EXPECT_EQ(Run({"--help"}, noDisplay).status, 0);
    EXPECT_EQ(Run({"--version"}, noDisplay).status, 0);
    folder.Write("pacman.rom", testing_support::TestProgramRomSet());
    const Outcome headless = Run(
        {"--headless", "--game", "pacman", "--frames", "5", "--rom-dir", folder.Path().string()},
        noDisplay);
    EXPECT_EQ(headless.status, 0) << headless.err;
}

TEST_F(Program, BadArgumentsGiveOneLineAndStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--nonsense"},
        {"--headless", "--game", "pacman"},
        {"--headless", "--game", "zzz", "--frames", "5"},
        {"--headless", "--game", "pacman", "--frames", "0"},
    };
    for (const auto& arguments : cases) {
        const Outcome outcome = Run(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments.front();
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_TRUE(outcome.out.empty());
    }
}

TEST_F(Program, BadInputScriptIsNamedWithItsLine) {
    std::ofstream(In("input.txt")) << "5 down 49\n5 sideways 49\n";
    const Outcome outcome = Run({"--headless", "--game", "pacman", "--frames", "5", "--rom-dir",
                                 folder.Path().string(), "--input", In("input.txt")});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("input line 2"), std::string::npos) << outcome.err;
}

TEST_F(Program, MissingRomSetEndsWithStatusOneNamingTheFile) {
    const Outcome outcome = Run(
        {"--headless", "--game", "pacman", "--frames", "5", "--rom-dir", folder.Path().string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("Missing RomSet"), std::string::npos) << outcome.err;
    for (const char* name : {"6e", "6f", "6h", "6j", "5e", "5f"})  // each on a line of its own
        EXPECT_NE(outcome.err.find("\nvelbor: " + In("pacman/pacman.") + name + "\n"),
                  std::string::npos)
            << outcome.err;
    EXPECT_TRUE(outcome.out.empty());
}

TEST_F(Program, HeadlessRunWritesSummaryPictureRamAndHiScore) {
    const auto rom = testing_support::TestProgramRomSet();
    folder.Write("roms/pacman.rom", rom);
    std::ofstream(In("input.txt")) << "0 down 49\n10 down 37\n10 up 49\n";
    const Outcome outcome =
        Run({"--headless", "--game", "pacman", "--frames", "600", "--rom-dir", In("roms"),
             "--input", In("input.txt"), "--screenshot", In("shot.png"), "--dump-ram",
             In("ram.bin"), "--settings", In("hiscore.ini")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out.rfind("frames 600, emulated 10.000 s, wall ", 0), 0u) << outcome.out;
    EXPECT_NE(outcome.out.find(" frames/s\n"), std::string::npos) << outcome.out;

    const std::string ram = ReadText(In("ram.bin"));
    ASSERT_EQ(ram.size(), 0x10000u);
    EXPECT_EQ(static_cast<std::uint8_t>(ram[testing_support::InterruptCounter]), 599 % 256);
    EXPECT_EQ(static_cast<std::uint8_t>(ram[testing_support::InterruptCounter + 1]), 599 / 256);
    EXPECT_EQ(static_cast<std::uint8_t>(ram[testing_support::PortCopy]), 0xFF - 2);  // Left held

    EXPECT_EQ(ReadText(In("hiscore.ini")), "[PacmanHiScore]\n20104=86\n20105=52\n20106=18\n");

    const QImage shot(QString::fromStdString(In("shot.png")));
    ASSERT_EQ(shot.width(), 224);
    ASSERT_EQ(shot.height(), 288);
    const std::uint32_t colour = (*drivers::DriverAt(0).Palette)[1][3];  // 0x00BBGGRR
    EXPECT_EQ(shot.pixel(27 * 8, 3 * 8),
              qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    EXPECT_EQ(shot.pixel(0, 0), qRgb(0, 0, 0));
}

// Esc scripted before the first frame is handled in the run's start and ends
// the run once that frame has run.
TEST_F(Program, EscAtFrameZeroStopsAfterTheFirstFrame) {
    folder.Write("roms/pacman.rom", testing_support::TestProgramRomSet());
    std::ofstream(In("input.txt")) << "0 down 27\n";
    const Outcome outcome = Run({"--headless", "--game", "pacman", "--frames", "600", "--rom-dir",
                                 In("roms"), "--input", In("input.txt")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out.rfind("frames 1, emulated 0.017 s, wall ", 0), 0u) << outcome.out;
}

// Each driver runs the test program from its own single files, laid out as
// its ROM list names them (shared graphics folders and Ms. Pacman's nine
// files included); the program counts one interrupt per frame after the first.
TEST_F(Program, EveryDriverRunsFromItsOwnSingleFiles) {
    const auto image = testing_support::TestProgramRomSet();
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const drivers::GameDriver& driver = drivers::DriverAt(index);
        const std::string set = "sets/" + std::string(driver.ModuleName) + "/";
        for (std::size_t entry = 1; entry < driver.RomList.size(); ++entry) {
            const drivers::RomFileEntry& file = driver.RomList[entry];
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Length), 0);
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                const std::size_t from = static_cast<std::size_t>(file.LoadOffset) + i;
                if (from < image.size()) bytes[i] = image[from];
            }
            std::string path(file.Path);
            std::replace(path.begin(), path.end(), '\\', '/');
            folder.Write(set + path, bytes);
        }
        const Outcome outcome =
            Run({"--headless", "--game", std::string(driver.ModuleName), "--frames", "100",
                 "--rom-dir", In(set), "--dump-ram", In("ram.bin")});
        ASSERT_EQ(outcome.status, 0) << driver.ModuleName << ": " << outcome.err;
        const std::string ram = ReadText(In("ram.bin"));
        ASSERT_EQ(ram.size(), 0x10000u);
        EXPECT_EQ(static_cast<std::uint8_t>(ram[testing_support::InterruptCounter]), 99)
            << driver.ModuleName;
    }
}

TEST_F(Program, SecondRunRestoresTheStoredHiScore) {
    folder.Write("roms/pacman.rom", testing_support::TestProgramRomSet());
    std::ofstream(In("hiscore.ini")) << "[PacmanHiScore]\n20104=80\n20105=18\n20106=0\n";
    const Outcome outcome =
        Run({"--headless", "--game", "hangly", "--frames", "530", "--rom-dir", In("roms"),
             "--dump-ram", In("ram.bin"), "--settings", In("hiscore.ini")});
    // Hangly Man's files are not there: the set is missing, the store untouched.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(ReadText(In("hiscore.ini")), "[PacmanHiScore]\n20104=80\n20105=18\n20106=0\n");

    const Outcome pacman =
        Run({"--headless", "--game", "pacman", "--frames", "530", "--rom-dir", In("roms"),
             "--dump-ram", In("ram.bin"), "--settings", In("hiscore.ini")});
    ASSERT_EQ(pacman.status, 0) << pacman.err;
    const std::string ram = ReadText(In("ram.bin"));
    ASSERT_EQ(ram.size(), 0x10000u);
    EXPECT_EQ(static_cast<std::uint8_t>(ram[0x4E88]), 0x50);
    EXPECT_EQ(static_cast<std::uint8_t>(ram[0x4E89]), 0x12);
    EXPECT_EQ(static_cast<std::uint8_t>(ram[0x43F0]), 1);  // "1250" on screen
}

// A hi-score that cannot reach its file: the run completes, stderr names the
// file and the reason, the status is 3 as --help says, and nothing is lost.
TEST_F(Program, AFailedHiScoreStoreEndsWithStatusThreeNamingTheFile) {
    folder.Write("roms/pacman.rom", testing_support::TestProgramRomSet());
    std::ofstream(In("plain")) << "not a folder";
    const std::string settings = In("plain") + "/Zepik.ini";
    const Outcome outcome = Run({"--headless", "--game", "pacman", "--frames", "540", "--rom-dir",
                                 In("roms"), "--settings", settings});
    EXPECT_EQ(outcome.status, 3) << outcome.err;
    EXPECT_NE(outcome.out.find("frames 540"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.err.find("The hi-score could not be stored."), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find(settings + ": Not a directory"), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadText(In("plain")), "not a folder");
    EXPECT_NE(Run({"--help"}).out.find("3 when the run's hi-score could not be stored"),
              std::string::npos);
}

// --list-roms: where each set is, or every file it lacks, all at once, and
// without a display.
TEST_F(Program, ListRomsReportsEverySetAtOnce) {
    const auto image = testing_support::TestProgramRomSet();
    const std::string roms = In("roms");
    std::vector<testing_support::ArchiveMember> pacman;
    for (const drivers::RomFileEntry& entry : drivers::DriverAt(0).RomList.subspan(1)) {
        const std::string_view path = entry.Path;
        pacman.push_back(
            {"Pacman/" + std::string(path.substr(path.find('\\') + 1)),
             std::vector<std::uint8_t>(image.begin() + entry.LoadOffset,
                                       image.begin() + entry.LoadOffset + entry.Length)});
    }
    folder.Write("roms/x", {});
    testing_support::WriteArchive(roms + "/PACMAN.ZIP", testing_support::ArchiveFormat::Zip,
                                  pacman);
    folder.Write("roms/pacmanx/pacman.rom", image);
    folder.Write("roms/hangly/pacman.rom", std::vector<std::uint8_t>(0x5000));  // short
    for (const char* boot : {"boot1", "boot3", "boot4", "boot6", "5e", "5f"})
        folder.Write(std::string("roms/mspacman/") + boot, std::vector<std::uint8_t>(0x1000));

    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";
    Outcome outcome = Run({"--list-roms", "--rom-dir", roms}, noDisplay);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    const std::string expectedStart =
        "ROM sets searched for in:\n          " + roms + "\npacman    complete: " + roms +
        "/PACMAN.ZIP\npacmanx   complete: " + roms + "/pacmanx (combined file)\n";
    EXPECT_EQ(outcome.out.substr(0, expectedStart.size()), expectedStart) << outcome.out;
    for (const std::string& line : std::vector<std::string>{
             "mspacman  incomplete, missing:\n          " + roms + "/mspacman/boot2\n          " +
                 roms + "/mspacman/boot5\n",
             "hangly    found in " + roms +
                 "/hangly (combined file), but sizes differ:\n          " + roms +
                 "/hangly/pacman.rom: 20480 bytes, its entry 24576\n",
             "pacmanm   incomplete, missing:\n          " + roms + "/pacmanm/pacman.6e\n",
             std::string("\n2 of 9 sets complete\n")})
        EXPECT_NE(outcome.out.find(line), std::string::npos) << line << "\n" << outcome.out;
    EXPECT_TRUE(outcome.err.empty()) << outcome.err;

    // Every set complete: status 0.
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const drivers::RomFileEntry& combined = drivers::DriverAt(index).RomList[0];
        std::string path(combined.Path);
        std::replace(path.begin(), path.end(), '\\', '/');
        folder.Write("all/" + path,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(combined.Length)));
    }
    outcome = Run({"--list-roms", "--rom-dir", In("all")}, noDisplay);
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_NE(outcome.out.find("\n9 of 9 sets complete\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(Run({"--list-roms", "--game", "pacman"}).status, 2);
}

// Without --rom-dir: the current folder, then $XDG_DATA_HOME/velbor/roms (or
// ~/.local/share/velbor/roms), then share/velbor/roms beside the program's
// bin folder; a set is taken whole from the first place that holds it.
TEST_F(Program, SearchPathWithoutRomDir) {
    const std::string prefix = In("prefix");
    std::filesystem::create_directories(prefix + "/bin");
    std::filesystem::copy_file(VELBOR_PROGRAM, prefix + "/bin/velbor");
    const std::string program = prefix + "/bin/velbor";
    const auto image = testing_support::TestProgramRomSet();
    folder.Write("prefix/share/velbor/roms/pacman.rom", image);
    folder.Write("home/.local/share/velbor/roms/hangly/pacman.rom", image);
    folder.Write("data/velbor/roms/hanglyx/pacman.rom", image);
    folder.Write("here/hanglyx/pacman.rom", image);
    folder.Write("here/pacman/pacman.6e", image);  // an incomplete set in the first place
    std::filesystem::create_directory(In("empty"));
    const std::string here = "cd " + ShellQuoted(In("here")) +
                             " && env -u XDG_DATA_HOME HOME=" + ShellQuoted(In("home"));
    const std::string places = "          " + In("here") + "\n          " +
                               In("home/.local/share/velbor/roms") + "\n          " + prefix +
                               "/share/velbor/roms\n";
    const Outcome listed = Run({"--list-roms"}, here, program);
    EXPECT_NE(listed.out.find(places), std::string::npos) << listed.out;
    for (const std::string& line : std::vector<std::string>{
             "pacman    complete: " + prefix + "/share/velbor/roms (combined",
             "hangly    complete: " + In("home/.local/share/velbor/roms/hangly"),
             "hanglyx   complete: " + In("here/hanglyx")})
        EXPECT_NE(listed.out.find(line), std::string::npos) << line << "\n" << listed.out;

    const std::string xdg = "cd " + ShellQuoted(In("empty")) +
                            " && XDG_DATA_HOME=" + ShellQuoted(In("data")) +
                            " HOME=" + ShellQuoted(In("home"));
    EXPECT_NE(Run({"--list-roms"}, xdg, program)
                  .out.find("hanglyx   complete: " + In("data/velbor/roms/hanglyx")),
              std::string::npos);
    const Outcome played = Run({"--headless", "--game", "pacman", "--frames", "10"}, xdg, program);
    EXPECT_EQ(played.status, 0) << played.err;
    const Outcome missing =
        Run({"--headless", "--game", "mspacman", "--frames", "10"}, xdg, program);
    EXPECT_EQ(missing.status, 1);
    for (const std::string& place : std::vector<std::string>{In("empty"), In("data/velbor/roms"),
                                                             prefix + "/share/velbor/roms"})
        EXPECT_NE(missing.err.find("\nvelbor: " + place + "/mspacman/boot1\n"), std::string::npos)
            << missing.err;
}

}  // namespace
