#include "control/waveform_prom.h"

#include <algorithm>

#include "control/services.h"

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

std::optional<pacmanhw::WaveformProm> FindWaveformProm(const drivers::GameDriver& driver) {
    const platform::FileSystem& files = *Services().files;
    for (const std::string& path : WaveformPromPaths(driver)) {
        pacmanhw::WaveformProm prom{};
        if (files.FileExists(path) && files.ReadFile(path, prom.data(), prom.size())) return prom;
    }
    return std::nullopt;
}

}  // namespace emu
