#include "test_platform.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "control/emu.h"
#include "control/frame_pacing.h"
#include "control/gamepad_input.h"
#include "control/run_loop.h"
#include "hardware/board_state.h"
#include "hardware/memory_planes.h"

namespace testing_support {

bool FakeCounter::Query(std::int64_t& ticks) {
    if (!available) return false;
    ++queries;
    ticks = now;
    now += step;
    return true;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velbor-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

void TempDir::Write(const std::string& relativePath, const std::vector<std::uint8_t>& bytes) const {
    const auto file = path_ / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

TestPlatform::TestPlatform(const std::string& romDirectory) : files(romDirectory) {
    emu::InstallPlatform({&windows, &settings, &files, &counter, &messages, &help});
    if (emu::FullScreen() != 0) emu::ToggleFullScreen();
    emu::State() = {};
    emu::Settings() = {};
    emu::Pacing() = {};
    emu::ResetKeyboardState();
    emu::ResetGamepadState();
    pacmanhw::Latches = {};
    pacmanhw::ScreenReady = false;
    pacmanhw::MachineMemory.fill(0);
}

TestPlatform::~TestPlatform() {
    windows.SetPumpHook({});
    if (emu::FullScreen() != 0) emu::ToggleFullScreen();
    emu::InstallPlatform({});
}

std::string Stored(headless::IniSettingsStore& store, const std::string& section, int address) {
    return store.Get("Zepik", section, std::to_string(address), "");
}

namespace {

void Place(std::vector<std::uint8_t>& rom, std::size_t address,
           std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), rom.begin() + static_cast<std::ptrdiff_t>(address));
}

}  // namespace

// Boots as the board's games do and does its frame's work in the interrupt routine.
std::vector<std::uint8_t> TestProgramRomSet() {
    std::vector<std::uint8_t> rom(0x6000, 0);
    Place(rom, 0x0000,
          {
              0xF3,              // 0000 DI
              0x31, 0xC0, 0x4F,  // 0001 LD SP,4FC0h
              0x3E, 0x30,        // 0004 LD A,30h
              0xED, 0x47,        // 0006 LD I,A          vector table at 3000h
              0xED, 0x5E,        // 0008 IM 2
              0x3E, 0x10,        // 000A LD A,10h
              0xD3, 0x00,        // 000C OUT (0),A       vector 10h: the routine at 0100h
              0x21, 0xED, 0x43,  // 000E LD HL,43EDh     blank the hi-score cells
              0x06, 0x08,        // 0011 LD B,8
              0x36, 0x40,        // 0013 LD (HL),40h
              0x23,              // 0015 INC HL
              0x10, 0xFB,        // 0016 DJNZ 0013h
              0x21, 0x88, 0x4E,  // 0018 LD HL,4E88h     the game's own hi-score 123456
              0x36, 0x56,        // 001B LD (HL),56h
              0x23,              // 001D INC HL
              0x36, 0x34,        // 001E LD (HL),34h
              0x23,              // 0020 INC HL
              0x36, 0x12,        // 0021 LD (HL),12h
              0x3E, 0x01,        // 0023 LD A,1
              0x32, 0x41, 0x40,  // 0025 LD (4041h),A    tile 1 at offset 41h
              0x32, 0x41, 0x44,  // 0028 LD (4441h),A    in palette 1
              0x32, 0x00, 0x50,  // 002B LD (5000h),A    interrupts on
              0xFB,              // 002E EI
              0x18, 0xFE,        // 002F JR 002Fh
          });
    Place(rom, 0x0100,
          {
              0xF5,              // 0100 PUSH AF
              0xE5,              // 0101 PUSH HL
              0x2A, 0x00, 0x4C,  // 0102 LD HL,(4C00h)
              0x23,              // 0105 INC HL
              0x22, 0x00, 0x4C,  // 0106 LD (4C00h),HL   count the interrupt
              0x3A, 0x40, 0x50,  // 0109 LD A,(5040h)
              0x32, 0x20, 0x4C,  // 010C LD (4C20h),A    keep input port 1
              0x7D,              // 010F LD A,L
              0xFE, 0x05,        // 0110 CP 5
              0x20, 0x05,        // 0112 JR NZ,0119h
              0x3E, 0x3C,        // 0114 LD A,3Ch
              0x32, 0x40, 0x40,  // 0116 LD (4040h),A    the screen is set up
              0xE1,              // 0119 POP HL
              0xF1,              // 011A POP AF
              0xFB,              // 011B EI
              0xED, 0x4D,        // 011C RETI
          });
    Place(rom, 0x0200,
          {
              0xF5,              // 0200 PUSH AF         reached only through vector 0
              0x3E, 0xEE,        // 0201 LD A,EEh
              0x32, 0x10, 0x4C,  // 0203 LD (4C10h),A
              0xF1,              // 0206 POP AF
              0xFB,              // 0207 EI
              0xED, 0x4D,        // 0208 RETI
          });
    Place(rom, 0x3000, {0x00, 0x02});                             // vector 00h
    Place(rom, 0x3010, {0x00, 0x01});                             // vector 10h
    std::fill(rom.begin() + 0x4010, rom.begin() + 0x4020, 0xFF);  // tile 1: colour 3 everywhere
    return rom;
}

}  // namespace testing_support
