// The DIP switches of each game: --dip settings against the byte the board
// reads at 0x5080 once the game has started, which switches each game has,
// and the byte a run starts with when its game's setting changes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "drivers/dip_switches.h"
#include "hardware/board.h"
#include "tests/support/test_platform.h"

namespace {

using drivers::DriverAt;

constexpr std::uint16_t DipPort = 0x5080;

// The settings applied in order to the default byte; nothing when one is refused.
std::optional<std::uint8_t> Settle(const drivers::GameDriver& driver,
                                   const std::vector<std::string>& settings, std::string& error) {
    std::uint8_t byte = pacmanhw::DefaultDipSwitches;
    for (const std::string& setting : settings) {
        const auto next = drivers::ApplyDipSetting(driver, byte, setting, error);
        if (!next) return std::nullopt;
        byte = *next;
    }
    return byte;
}

// Every game's combined file holds the test program, so each can start.
class DipSwitchRun : public testing::Test {
  protected:
    void SetUp() override {
        for (int index = 0; index < drivers::DriverCount; ++index) {
            std::string path(DriverAt(index).RomList[0].Path);
            for (char& c : path)
                if (c == '\\') c = '/';
            std::vector<std::uint8_t> image = testing_support::TestProgramRomSet();
            image.resize(static_cast<std::size_t>(DriverAt(index).RomList[0].Length));
            roms_.Write(path, image);
        }
    }

    // What the board reads at 0x5080 after a frame of a run started with byte.
    std::uint8_t PortAfterStart(emu::Machine& machine, const drivers::GameDriver& driver) {
        EXPECT_TRUE(machine.StartRun(driver));
        machine.RunFrame();
        const std::uint8_t port = machine.Board().ReadHandler(DipPort);
        machine.EndRun();
        return port;
    }

    testing_support::TempDir roms_;
};

TEST_F(DipSwitchRun, EachGamesSettingsGiveTheByteTheBoardReads) {
    struct Case {
        const char* module;
        std::vector<std::string> settings;
        std::uint8_t port;
    };
    const std::vector<Case> cases{
        {"pacman", {}, 0xC9},
        {"pacman", {"Lives=5"}, 0xCD},
        {"pacman", {"Lives=1", "Bonus=none"}, 0xF1},
        {"pacman", {"Coinage=free"}, 0xC8},
        {"pacman", {"Coinage=2coins1credit", "Difficulty=hard", "GhostNames=alternate"}, 0x0B},
        {"pacman", {"lives=5"}, 0xCD},             // names in any letter case
        {"pacman", {"Lives=1", "Lives=5"}, 0xCD},  // the last setting of a switch wins
        {"pacmanx", {"Bonus=15000"}, 0xD9},
        {"pacmanm", {"Bonus=20000", "Lives=2"}, 0xE5},
        {"pacplusx", {"Difficulty=hard"}, 0x89},
        {"puckmanx", {"GhostNames=alternate"}, 0x49},
        {"mspacman", {"Lives=2", "Bonus=20000"}, 0xE5},
        {"mspacman", {"Coinage=1coin2credits", "Difficulty=hard"}, 0x8A},
        {"hangly", {"Lives=3", "Bonus=10000", "Difficulty=normal"}, 0xC9},
        {"hanglyx", {"Coinage=free", "Lives=1"}, 0xC0},
        {"boardtest", {"Lives=5", "Bonus=none"}, 0xFD},
    };
    for (const Case& c : cases) {
        const drivers::GameDriver& driver = DriverAt(*drivers::FindDriver(c.module));
        SCOPED_TRACE(testing::Message() << c.module << " " << testing::PrintToString(c.settings));
        std::string error;
        const auto byte = Settle(driver, c.settings, error);
        ASSERT_TRUE(byte) << error;
        testing_support::TestPlatform platform(roms_.Path().string());
        platform.machine.SetDipSwitches(driver.ModuleName, *byte);
        EXPECT_EQ(PortAfterStart(platform.machine, driver), c.port);
    }
}

TEST(DipSwitchTable, WhatAGameLacksOrDoesNotKnowIsRefusedByName) {
    struct Case {
        const char* module;
        const char* setting;
        const char* message;
    };
    const Case cases[] = {
        {"mspacman", "GhostNames=alternate", "mspacman has no DIP switch 'GhostNames'"},
        {"pacman", "Lives=4", "DIP switch Lives of pacman has no setting '4' (one of 1, 2, 3, 5)"},
        {"pacman", "Speed=fast", "one of Coinage, Lives, Bonus, Difficulty, GhostNames"},
        {"pacman", "Lives", "--dip needs NAME=VALUE"},
        {"hangly", "Bonus=", "has no setting ''"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Settle(DriverAt(*drivers::FindDriver(c.module)), {c.setting}, error))
            << c.setting;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The switches a game has, each with a choice for every value of its bits,
// and the default byte one of them on every switch.
TEST(DipSwitchTable, EveryGameHasItsDocumentedSwitchesCoveringTheirBits) {
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const drivers::GameDriver& driver = DriverAt(index);
        SCOPED_TRACE(std::string(driver.ModuleName));
        const auto switches = drivers::DipSwitchesOf(driver.ModuleName);
        const bool ms = driver.ModuleName == "mspacman";
        ASSERT_EQ(switches.size(), ms ? 4u : 5u);
        EXPECT_EQ(drivers::FindDipSwitch(switches, "GhostNames") == nullptr, ms);
        std::uint8_t covered = 0;
        for (const drivers::DipSwitch& dip : switches) {
            EXPECT_EQ(covered & dip.Mask, 0) << dip.Name << " overlaps another switch";
            covered |= dip.Mask;
            const int values = 1 << std::popcount(static_cast<unsigned>(dip.Mask));
            EXPECT_EQ(dip.Choices.size(), static_cast<std::size_t>(values)) << dip.Name;
            for (const drivers::DipChoice& choice : dip.Choices)
                EXPECT_EQ(drivers::ChoiceOf(dip, choice.Bits), &choice) << choice.Name;
            EXPECT_NE(drivers::ChoiceOf(dip, pacmanhw::DefaultDipSwitches), nullptr) << dip.Name;
        }
        EXPECT_EQ(covered, ms ? 0x7F : 0xFF);
    }
    const std::string help = drivers::DipSwitchHelp(DriverAt(0));
    EXPECT_NE(help.find("Lives (Lives): 1 2 3 (default) 5"), std::string::npos) << help;
}

// A setting changed while a game runs is for its next start; another game's
// runs keep their own byte.
TEST_F(DipSwitchRun, AChangedSettingTakesEffectAtTheGamesNextStart) {
    testing_support::TestPlatform platform(roms_.Path().string());
    emu::Machine& machine = platform.machine;
    const drivers::GameDriver& pacman = DriverAt(0);
    const drivers::GameDriver& board = DriverAt(drivers::DriverCount - 1);
    ASSERT_TRUE(machine.StartRun(pacman));
    machine.RunFrame();
    machine.SetDipSwitches("pacman", 0xCD);
    machine.RunFrame();
    EXPECT_EQ(machine.Board().ReadHandler(DipPort), pacmanhw::DefaultDipSwitches);
    machine.EndRun();
    EXPECT_EQ(PortAfterStart(machine, pacman), 0xCD);
    EXPECT_EQ(PortAfterStart(machine, board), pacmanhw::DefaultDipSwitches);
    EXPECT_EQ(machine.DipSwitchesOf("boardtest"), pacmanhw::DefaultDipSwitches);
}

}  // namespace
