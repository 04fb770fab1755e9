// What stands behind a velbor_board handle: one machine on platform services
// of its own (the windows of observation_windows.h, a settings store in
// memory, a file system over the ROM search path, a still clock), the game's
// memory layout, and the state of its first controlled frame, which every
// reset after the first goes back to.
#ifndef VELBOR_API_BOARD_H
#define VELBOR_API_BOARD_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/observation_windows.h"
#include "api/velbor.h"
#include "control/machine.h"
#include "drivers/game_memory.h"

namespace velbor_api {

// A failure with its status code and message.
struct Failure {
    velbor_status status;
    std::string message;
};

// Hi-scores and the like for the life of the board: nothing reaches a file,
// and a board starts with none, so every board of a game starts alike.
class MemorySettings final : public platform::SettingsStore {
  public:
    std::string Get(const std::string& application, const std::string& section,
                    const std::string& key, const std::string& fallback) override;
    void Save(const std::string& application, const std::string& section, const std::string& key,
              const std::string& value) override;

  private:
    std::map<std::tuple<std::string, std::string, std::string>, std::string> values_;
};

// A clock that never moves: the board never waits for real time.
class StillCounter final : public platform::PerformanceCounter {
  public:
    bool Query(std::int64_t& ticks) override {
        ticks = 0;
        return true;
    }
    std::int64_t Frequency() override { return 1'000'000'000; }
};

// Keeps the last message and note of the machine instead of showing them: a
// library prints nothing.
class KeptMessages final : public platform::MessageBox {
  public:
    void Show(const std::string& text, const std::string& title, platform::MessageIcon icon,
              const std::string& detail) override;
    void Note(const std::string& line) override { note = line; }
    std::string last, note;
};

}  // namespace velbor_api

struct velbor_state {
    emu::MachineState machine;
    emu::StateOwner owner;
    std::int64_t frame = 0;
};

struct velbor_board {
    // A machine over the ROM set the file system finds, not yet started.
    velbor_board(const drivers::GameDriver& driver, const drivers::GameMemory& memory,
                 platform::FileSystem files);
    velbor_board(const velbor_board&) = delete;
    velbor_board& operator=(const velbor_board&) = delete;

    // Power on, coin, start and on to play; the start state kept for the
    // next resets, which go back to it.
    std::optional<velbor_api::Failure> Start();
    void Reset();
    void Step(int frames, std::uint32_t input);
    const std::uint8_t* Rgb();
    // Where Rgb keeps the picture: buffer, or the board's own with nullptr.
    void KeepRgbIn(std::uint8_t* buffer);
    std::uint32_t Score() const;
    int Lives() const;
    bool GameOver() const;
    void Clone(velbor_state& state) const;
    std::optional<velbor_api::Failure> Restore(const velbor_state& state);

    std::uint8_t Ram(std::uint16_t address) const { return machine.RamPlane()[address]; }

    const drivers::GameDriver& driver;
    const drivers::GameMemory& memory;
    velbor_api::ObservationWindows windows;
    velbor_api::MemorySettings settings;
    platform::FileSystem files;
    velbor_api::StillCounter counter;
    velbor_api::KeptMessages messages;
    emu::Machine machine;
    std::unique_ptr<emu::MachineState> start;
    std::vector<std::uint8_t> rgb;
    std::uint8_t* picture;   // rgb, or the caller's buffer
    bool convertAll = true;  // the picture's rows are all to be converted
    // The index picture as rgb shows it; its marks, like every index past the
    // palettes, stand for black, as rgb starts.
    pacmanhw::IndexFrame converted;
    std::int64_t frame = 0;  // since the reset

  private:
    void Hold(std::uint32_t input);
    void Redraw();
};

#endif
