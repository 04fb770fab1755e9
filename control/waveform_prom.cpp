#include "control/waveform_prom.h"

#include <algorithm>

#include "control/rom_loader.h"

namespace emu {
namespace {

constexpr std::string_view PromFile = "82s126.1m";

}  // namespace

std::vector<std::string> WaveformPromPaths(const drivers::GameDriver& driver) {
    std::vector<std::string> paths;
    for (const drivers::RomFileEntry& entry : driver.RomList.subspan(1)) {
        const auto separator = entry.Path.find('\\');
        if (separator == std::string_view::npos) continue;
        std::string path(entry.Path.substr(0, separator + 1));
        path += PromFile;
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    return paths;
}

std::optional<pacmanhw::WaveformProm> FindWaveformProm(const platform::FileSystem& files,
                                                       const drivers::GameDriver& driver) {
    for (const std::string& path : WaveformPromPaths(driver)) {
        const platform::RomFile file =
            ReadRomSetFile(files, driver, path, pacmanhw::WaveformPromSize);
        if (file.state != platform::RomFile::State::Found) continue;
        pacmanhw::WaveformProm prom{};
        std::copy(file.bytes.begin(), file.bytes.end(), prom.begin());
        return prom;
    }
    return std::nullopt;
}

std::string WaveformPromAbsence(const platform::FileSystem& files,
                                const drivers::GameDriver& driver) {
    std::string missing;
    for (const std::string& path : WaveformPromPaths(driver)) {
        const platform::RomFile file =
            ReadRomSetFile(files, driver, path, pacmanhw::WaveformPromSize);
        if (file.location.empty() || file.state == platform::RomFile::State::Found) return {};
        if (file.state == platform::RomFile::State::Unusable)
            return file.location + ": " + file.problem;
        missing += (missing.empty() ? "" : " or ") + file.location;
    }
    return missing.empty() ? std::string() : missing + " not found";
}

}  // namespace emu
