#include "control/rom_loader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "control/emu.h"
#include "control/services.h"
#include "hardware/memory_planes.h"

namespace emu {
namespace {

RomFileResult LoadEntry(const drivers::RomFileEntry& entry) {
    return LoadRomFile(entry.Path, entry.LoadOffset, entry.Length);
}

void ReportMissing(const drivers::RomFileEntry& entry) {
    const Platform& services = Services();
    services.messages->Show("Missing RomSet", "Error", platform::MessageIcon::Error,
                            services.files->Resolve(std::string(entry.Path)));
    HandleKeyDown(EscKey, 0);
}

}  // namespace

void FillMemory(std::int32_t start, std::int32_t count, std::uint8_t value) {
    std::fill_n(pacmanhw::MachineMemory.begin() + start, count + 1, value);
}

RomFileResult LoadRomFile(std::string_view path, std::int32_t loadOffset, std::int32_t length) {
    const platform::FileSystem& files = *Services().files;
    const std::string romPath(path);
    if (!files.FileExists(romPath)) return RomFileResult::Missing;
    // Read aside first, so that a read error leaves MachineMemory as it was.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    const auto read = files.ReadFile(romPath, bytes.data(), bytes.size());
    if (!read) return RomFileResult::Missing;
    std::copy_n(bytes.begin(), *read, pacmanhw::MachineMemory.begin() + loadOffset);
    return RomFileResult::Loaded;
}

bool LoadRomSet(const drivers::GameDriver& driver) {
    const auto& romList = driver.RomList;
    if (LoadEntry(romList.front()) == RomFileResult::Loaded) return true;
    for (const drivers::RomFileEntry& entry : romList.subspan(1)) {
        if (LoadEntry(entry) == RomFileResult::Missing) {
            ReportMissing(entry);
            return false;
        }
    }
    return true;
}

}  // namespace emu
