// The C functions of velbor.h over velbor_board. Every call catches what the
// C++ below may throw and turns it into a status and a message.
#include "api/velbor.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "api/board.h"
#include "drivers/catalogue.h"
#include "platform/rom_file.h"

namespace {

namespace fs = std::filesystem;

// velbor_last_error's text: per thread, as each thread has its own boards.
thread_local std::string lastError;

velbor_status Fail(velbor_status status, std::string message) {
    lastError = std::move(message);
    return status;
}

velbor_status Fail(const velbor_api::Failure& failure) {
    return Fail(failure.status, failure.message);
}

// Runs body, which returns a status, with exceptions turned into statuses.
template <class Body>
velbor_status Guarded(Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return Fail(VELBOR_OUT_OF_MEMORY, "out of memory");
    } catch (const std::exception& exception) {
        return Fail(VELBOR_FAILED, exception.what());
    }
}

std::string GameList() {
    std::string list;
    for (int i = 0; i < drivers::DriverCount; ++i)
        list += (i ? ", " : "") + std::string(drivers::DriverAt(i).ModuleName);
    return list;
}

// The driver and memory layout of a game module, or the failure.
velbor_status FindGame(const char* game, const drivers::GameDriver*& driver,
                       const drivers::GameMemory*& memory) {
    const auto index = drivers::FindDriver(game);
    if (!index)
        return Fail(VELBOR_UNKNOWN_GAME,
                    "unknown game \"" + std::string(game) + "\"; the games are " + GameList());
    driver = &drivers::DriverAt(*index);
    memory = drivers::GameMemoryOf(driver->ModuleName);
    if (memory == nullptr)
        return Fail(VELBOR_UNKNOWN_GAME,
                    "no memory layout is known for " + std::string(driver->ModuleName));
    return VELBOR_OK;
}

// The installed program's bin folder as seen from this library, so that the
// search path ends in the same share/velbor/roms as the program's.
std::string ProgramDirectoryOfLibrary() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&velbor_create), &info) == 0 || info.dli_fname == nullptr)
        return platform::FileSystem::ProgramDirectory();
    return (fs::path(info.dli_fname).parent_path() / VELBOR_LIBRARY_TO_BINARY).string();
}

velbor_status StartBoard(const drivers::GameDriver& driver, const drivers::GameMemory& memory,
                         platform::FileSystem files, velbor_board** board) {
    auto made = std::make_unique<velbor_board>(driver, memory, std::move(files));
    if (const auto failure = made->Start()) return Fail(*failure);
    *board = made.release();
    return VELBOR_OK;
}

// A folder of the system's temporary directory, removed with what it holds.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            (fs::path(base != nullptr && *base != '\0' ? base : "/tmp") / "velbor-roms-XXXXXX")
                .string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// The file name of a ROM path: what follows its backslash.
std::string_view FileName(std::string_view romPath) {
    const auto slash = romPath.rfind('\\');
    return slash == std::string_view::npos ? romPath : romPath.substr(slash + 1);
}

}  // namespace

extern "C" {

const char* velbor_last_error(void) {
    return lastError.c_str();
}

int velbor_game_count(void) {
    return drivers::DriverCount;
}

const char* velbor_game_name(int index) {
    if (index < 0 || index >= drivers::DriverCount) return nullptr;
    return drivers::DriverAt(index).ModuleName.data();
}

velbor_status velbor_create(const char* game, const char* rom_dir, velbor_board** board) {
    return Guarded([&] {
        if (game == nullptr || board == nullptr)
            return Fail(VELBOR_INVALID_ARGUMENT, "velbor_create: game and board are needed");
        *board = nullptr;
        const drivers::GameDriver* driver = nullptr;
        const drivers::GameMemory* memory = nullptr;
        if (const velbor_status status = FindGame(game, driver, memory)) return status;
        platform::FileSystem files(
            platform::RomSearchPath(rom_dir != nullptr ? rom_dir : "", std::getenv("XDG_DATA_HOME"),
                                    std::getenv("HOME"), ProgramDirectoryOfLibrary()));
        return StartBoard(*driver, *memory, std::move(files), board);
    });
}

// The images are written where their entries of the ROM list would find them
// in a folder of their own, so that they are taken by the same loader, with
// the same rules, as files of a ROM folder; the folder goes once the board
// has loaded them.
velbor_status velbor_create_from_roms(const char* game, const velbor_rom* roms, size_t count,
                                      velbor_board** board) {
    return Guarded([&] {
        if (game == nullptr || board == nullptr || (roms == nullptr && count > 0))
            return Fail(VELBOR_INVALID_ARGUMENT,
                        "velbor_create_from_roms: game, roms and board are needed");
        *board = nullptr;
        const drivers::GameDriver* driver = nullptr;
        const drivers::GameMemory* memory = nullptr;
        if (const velbor_status status = FindGame(game, driver, memory)) return status;
        const TemporaryFolder folder;
        std::set<std::size_t> given;
        for (std::size_t i = 0; i < count; ++i) {
            const velbor_rom& rom = roms[i];
            if (rom.name == nullptr || (rom.data == nullptr && rom.size > 0))
                return Fail(VELBOR_INVALID_ARGUMENT, "a ROM image without a name or data");
            std::size_t entry = 0;
            while (entry < driver->RomList.size() &&
                   !platform::SameNameIgnoringCase(FileName(driver->RomList[entry].Path), rom.name))
                ++entry;
            if (entry == driver->RomList.size())
                return Fail(VELBOR_INVALID_ARGUMENT, "\"" + std::string(rom.name) +
                                                         "\" is not a file of the ROM set of " +
                                                         std::string(driver->ModuleName));
            if (!given.insert(entry).second)
                return Fail(VELBOR_INVALID_ARGUMENT,
                            "\"" + std::string(rom.name) + "\" is given twice");
            std::string relative(driver->RomList[entry].Path);
            std::replace(relative.begin(), relative.end(), '\\', '/');
            const fs::path path = folder.Path() / relative;
            fs::create_directories(path.parent_path());
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(rom.data),
                      static_cast<std::streamsize>(rom.size));
            out.close();
            if (!out) throw std::runtime_error("cannot write " + path.string());
        }
        if (!given.contains(0)) {
            std::string missing;
            for (std::size_t entry = 1; entry < driver->RomList.size(); ++entry)
                if (!given.contains(entry))
                    missing += "\n" + std::string(FileName(driver->RomList[entry].Path));
            if (!missing.empty())
                return Fail(VELBOR_MISSING_ROM_SET,
                            "the ROM set of " + std::string(driver->ModuleName) +
                                " is not whole; missing, or the combined file " +
                                std::string(FileName(driver->RomList[0].Path)) + ":" + missing);
        }
        return StartBoard(*driver, *memory, platform::FileSystem(folder.Path().string()), board);
    });
}

void velbor_destroy(velbor_board* board) {
    delete board;
}

velbor_status velbor_reset(velbor_board* board) {
    if (board == nullptr) return Fail(VELBOR_INVALID_ARGUMENT, "velbor_reset: no board");
    return Guarded([&] {
        board->Reset();
        return VELBOR_OK;
    });
}

velbor_status velbor_step(velbor_board* board, int frames, uint32_t input) {
    if (board == nullptr || frames < 0)
        return Fail(VELBOR_INVALID_ARGUMENT, "velbor_step: a board and 0 or more frames");
    return Guarded([&] {
        board->Step(frames, input);
        return VELBOR_OK;
    });
}

const uint8_t* velbor_rgb(velbor_board* board) {
    return board == nullptr ? nullptr : board->Rgb();
}

velbor_status velbor_keep_rgb_in(velbor_board* board, uint8_t* buffer) {
    if (board == nullptr) return Fail(VELBOR_INVALID_ARGUMENT, "velbor_keep_rgb_in: no board");
    board->KeepRgbIn(buffer);
    return VELBOR_OK;
}

const uint8_t* velbor_indices(const velbor_board* board) {
    return board == nullptr ? nullptr : board->machine.Board().Frames.Shown[0].data();
}

const uint32_t* velbor_colours(const velbor_board* board) {
    return board == nullptr ? nullptr : board->machine.Board().Frames.Colours.data();
}

const uint8_t* velbor_ram(const velbor_board* board) {
    return board == nullptr ? nullptr : board->machine.RamPlane() + VELBOR_RAM_ADDRESS;
}

uint32_t velbor_score(const velbor_board* board) {
    return board == nullptr ? 0 : board->Score();
}

int velbor_lives(const velbor_board* board) {
    return board == nullptr ? 0 : board->Lives();
}

int velbor_game_over(const velbor_board* board) {
    return board != nullptr && board->GameOver();
}

int64_t velbor_frame(const velbor_board* board) {
    return board == nullptr ? 0 : board->frame;
}

velbor_status velbor_clone_state(const velbor_board* board, velbor_state** state) {
    if (board == nullptr || state == nullptr)
        return Fail(VELBOR_INVALID_ARGUMENT, "velbor_clone_state: a board and a state are needed");
    return Guarded([&] {
        auto made = std::make_unique<velbor_state>();
        board->Clone(*made);
        *state = made.release();
        return VELBOR_OK;
    });
}

velbor_status velbor_restore_state(velbor_board* board, const velbor_state* state) {
    if (board == nullptr || state == nullptr)
        return Fail(VELBOR_INVALID_ARGUMENT,
                    "velbor_restore_state: a board and a state are needed");
    return Guarded([&] {
        if (const auto failure = board->Restore(*state)) return Fail(*failure);
        return VELBOR_OK;
    });
}

void velbor_free_state(velbor_state* state) {
    delete state;
}

}  // extern "C"
