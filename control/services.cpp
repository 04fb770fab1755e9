#include "control/services.h"

namespace emu {
namespace {

Platform InstalledServices;
EmulatorSettings CurrentSettings;

}  // namespace

void InstallPlatform(const Platform& services) {
    InstalledServices = services;
}

const Platform& Services() {
    return InstalledServices;
}

EmulatorSettings& Settings() {
    return CurrentSettings;
}

}  // namespace emu
