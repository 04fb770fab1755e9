// A research board: the machine started and brought to play the way a player
// does it, stepped with the input held, read through the game's memory layout.
#include "api/board.h"

#include <algorithm>
#include <cstring>

namespace velbor_api {
namespace {

// Each button is held this many frames, then released as many, until the
// game's state moves on; the games read their buttons once a frame or less.
constexpr int PressFrames = 8;
// Power-on to play, coin and start included, takes a game a few seconds.
constexpr int StartFrameLimit = 6000;

static_assert(VELBOR_WIDTH == pacmanhw::ScreenWidth && VELBOR_HEIGHT == pacmanhw::ScreenHeight);
static_assert(PictureWidth == VELBOR_WIDTH && PictureHeight == VELBOR_HEIGHT);

}  // namespace

std::string MemorySettings::Get(const std::string& application, const std::string& section,
                                const std::string& key, const std::string& fallback) {
    const auto found = values_.find({application, section, key});
    return found == values_.end() ? fallback : found->second;
}

void MemorySettings::Save(const std::string& application, const std::string& section,
                          const std::string& key, const std::string& value) {
    values_[{application, section, key}] = value;
}

void KeptMessages::Show(const std::string& text, const std::string&, platform::MessageIcon,
                        const std::string& detail) {
    last = detail.empty() ? text : detail;
}

}  // namespace velbor_api

velbor_board::velbor_board(const drivers::GameDriver& gameDriver,
                           const drivers::GameMemory& gameMemory, platform::FileSystem romFiles)
    : driver(gameDriver),
      memory(gameMemory),
      files(std::move(romFiles)),
      machine({&windows, &settings, &files, &counter, &messages, nullptr, nullptr}),
      rgb(static_cast<std::size_t>(velbor_api::PictureWidth) * velbor_api::PictureHeight * 3) {
    KeepRgbIn(nullptr);
}

void velbor_board::KeepRgbIn(std::uint8_t* buffer) {
    picture = buffer != nullptr ? buffer : rgb.data();
    std::fill_n(picture, rgb.size(), 0);
    for (pacmanhw::IndexRow& row : converted) row.fill(pacmanhw::NotShown);
    convertAll = true;
}

std::optional<velbor_api::Failure> velbor_board::Start() {
    const std::string game(driver.ModuleName);
    if (!machine.StartRun(driver))
        return velbor_api::Failure{
            VELBOR_MISSING_ROM_SET,
            "the ROM set of " + game + " was not found; missing:\n" + messages.last};
    int frames = 0;
    // Presses button (none: 0) until reached() holds after a frame.
    const auto pressUntil = [&](std::uint32_t button, auto reached) {
        while (frames < velbor_api::StartFrameLimit) {
            Hold(frames % (2 * velbor_api::PressFrames) < velbor_api::PressFrames ? button : 0);
            machine.RunFrame();
            ++frames;
            if (reached()) return true;
        }
        return false;
    };
    const auto state = [&] { return Ram(memory.GameState); };
    const bool playing = pressUntil(0,
                                    [&] {
                                        return state() == memory.Attract ||
                                               state() == memory.CoinIn ||
                                               state() == memory.Playing;
                                    }) &&
                         pressUntil(VELBOR_COIN, [&] { return state() != memory.Attract; }) &&
                         pressUntil(VELBOR_START1, [&] { return state() == memory.Playing; });
    Hold(0);
    if (!playing)
        return velbor_api::Failure{VELBOR_NO_GAME_START,
                                   game + " did not reach play within " +
                                       std::to_string(velbor_api::StartFrameLimit) +
                                       " frames of coin and start (its state byte reads " +
                                       std::to_string(state()) + "): is the ROM set this game's?"};
    frame = 0;
    start = std::make_unique<emu::MachineState>();
    machine.CaptureState(*start);
    return std::nullopt;
}

void velbor_board::Reset() {
    machine.RestoreState(*start);
    Redraw();
    frame = 0;
}

void velbor_board::Hold(std::uint32_t input) {
    pacmanhw::InputState& keys = machine.Board().Input;
    keys.KeyUp = (input & VELBOR_UP) != 0;
    keys.KeyLeft = (input & VELBOR_LEFT) != 0;
    keys.KeyRight = (input & VELBOR_RIGHT) != 0;
    keys.KeyDown = (input & VELBOR_DOWN) != 0;
    keys.Key3 = (input & VELBOR_COIN) != 0;
    keys.Key1 = (input & VELBOR_START1) != 0;
    keys.Key2 = (input & VELBOR_START2) != 0;
}

void velbor_board::Step(int frames, std::uint32_t input) {
    Hold(input);
    for (int i = 0; i < frames; ++i) machine.RunFrame();
    frame += frames;
}

// After a restore the renderers' frames are of another picture: the whole
// picture is composed and drawn again from the restored RAM.
void velbor_board::Redraw() {
    pacmanhw::Board& board = machine.Board();
    board.ComposeTiles();
    board.RedrawScreen(windows.Surface(0));
}

// The one place where the picture becomes red, green and blue bytes: in the
// rows drawn since the last call, each group of eight pixels whose indices
// differ from those converted last goes through the board's colours.
const std::uint8_t* velbor_board::Rgb() {
    const pacmanhw::FrameBuffer& frames = machine.Board().Frames;
    for (int y = 0; y < velbor_api::PictureHeight; ++y) {
        if (!windows.Picture().TakeRowDrawn(y) && !convertAll) continue;
        const pacmanhw::IndexRow& shown = frames.Shown[static_cast<std::size_t>(y)];
        pacmanhw::IndexRow& done = converted[static_cast<std::size_t>(y)];
        std::uint8_t* out = picture + static_cast<std::ptrdiff_t>(y) * VELBOR_WIDTH * 3;
        for (int x = 0; x < VELBOR_WIDTH; x += 8) {
            if (std::memcmp(shown.data() + x, done.data() + x, 8) == 0) continue;
            std::memcpy(done.data() + x, shown.data() + x, 8);
            for (int k = x; k < x + 8; ++k) {
                const std::uint32_t colour = frames.Colours[shown[static_cast<std::size_t>(k)]];
                out[3 * k] = static_cast<std::uint8_t>(colour);
                out[3 * k + 1] = static_cast<std::uint8_t>(colour >> 8);
                out[3 * k + 2] = static_cast<std::uint8_t>(colour >> 16);
            }
        }
    }
    convertAll = false;
    return picture;
}

std::uint32_t velbor_board::Score() const {
    return drivers::ReadBcdScore(memory, [this](std::uint16_t address) { return Ram(address); });
}

int velbor_board::Lives() const {
    return Ram(memory.LivesLeft);
}

bool velbor_board::GameOver() const {
    return Ram(memory.GameState) != memory.Playing;
}

void velbor_board::Clone(velbor_state& state) const {
    machine.CaptureState(state.machine);
    state.owner = machine.StateOwnerOfRun();
    state.frame = frame;
}

std::optional<velbor_api::Failure> velbor_board::Restore(const velbor_state& state) {
    const emu::StateOwner owner = machine.StateOwnerOfRun();
    if (state.owner.module != owner.module || state.owner.romSet != owner.romSet)
        return velbor_api::Failure{
            VELBOR_WRONG_STATE,
            "the state is of " + state.owner.module +
                (state.owner.module == owner.module ? " with another ROM set" : "") +
                ", the board runs " + owner.module};
    machine.RestoreState(state.machine);
    Redraw();
    frame = state.frame;
    return std::nullopt;
}
