#include "app/start_settings.h"

#include "drivers/dip_switches.h"

namespace app {

StartSettings DesktopStart(const ui::KeptSettings& kept, const CommandLine& commandLine) {
    StartSettings start{kept.throttle, kept.sound,      kept.fullScreen,
                        kept.scale,    kept.scaleToFit, kept.eightWay};
    if (commandLine.throttle) start.throttle = true;
    if (commandLine.noThrottle) start.throttle = false;
    if (commandLine.noSound) start.sound = false;
    if (commandLine.fullScreen) start.fullScreen = true;
    if (commandLine.eightWay) start.eightWay = true;
    if (commandLine.scale != 0) {
        start.scaleToFit = commandLine.scale == CommandLine::ScaleAuto;
        start.scale = start.scaleToFit ? 0 : commandLine.scale;
    }
    return start;
}

bool HeadlessThrottle(const CommandLine& commandLine) {
    return commandLine.throttle;
}

std::uint8_t DipSwitchesForRun(std::uint8_t start, const drivers::GameDriver& driver,
                               const std::vector<std::string>& settings) {
    std::uint8_t byte = start;
    std::string error;
    for (const std::string& setting : settings) {
        if (const auto applied = drivers::ApplyDipSetting(driver, byte, setting, error))
            byte = *applied;
    }
    return byte;
}

}  // namespace app
