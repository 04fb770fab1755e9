#include "tests/control/machine_fixture.h"

#include <stdexcept>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "platform/qt/qt_settings_store.h"

namespace hardening {

void OpenToAll(const std::filesystem::path& folder) {
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_directory() && !entry.is_symlink())
            std::filesystem::permissions(entry, std::filesystem::perms::all);
}

void MakeInaccessible(const std::filesystem::path& path) {
    std::filesystem::permissions(path, std::filesystem::perms::none);
}

namespace {

std::unique_ptr<platform::SettingsStore> OpenIniFile(const std::filesystem::path& file) {
    return std::make_unique<headless::IniSettingsStore>(file.string());
}

std::unique_ptr<platform::SettingsStore> OpenDesktopFolder(const std::filesystem::path& file) {
    if (file.filename() != "Zepik.ini")
        throw std::invalid_argument("not Zepik.ini: " + file.string());
    return std::make_unique<qtplatform::QtSettingsStore>(
        QString::fromStdString(file.parent_path().string()));
}

}  // namespace

const StoreKind StoreKinds[2] = {{"IniFile", &OpenIniFile}, {"DesktopFolder", &OpenDesktopFolder}};

void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

MachineTest::MachineTest() {
    windows.WatchBoard(&machine.Board());
    Install();
}

void MachineTest::Install() {
    files = platform::FileSystem(romFolder.string());
    machine.InstallPlatform({&windows, store, &files, counter, &messages, nullptr});
}

void MachineTest::Run(std::string_view module, std::int64_t frames,
                      const std::function<void(std::int64_t)>& each) {
    Install();
    const auto index = drivers::FindDriver(module);
    ASSERT_TRUE(index.has_value()) << module;
    if (!machine.StartRun(drivers::DriverAt(*index))) return;
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        machine.RunFrame();
        if (each) each(frame);
    }
    machine.HandleKeyDown(EscKey, 0);
    machine.EndRun();
}

void MachineTest::RunInLoop(std::string_view module, std::int64_t frames,
                            const std::function<void(std::int64_t)>& each) {
    Install();
    std::int64_t lastFrame = -1;
    windows.SetHook([&] {
        if (machine.State().Phase != emu::RunPhase::Running) return;
        const std::int64_t frame = machine.FramesCompleted() - 1;
        if (frame == lastFrame) return;  // a throttle wait's pump
        lastFrame = frame;
        if (each) each(frame);
        if (frame + 1 == frames) machine.HandleKeyDown(EscKey, 0);
    });
    const auto index = drivers::FindDriver(module);
    ASSERT_TRUE(index.has_value()) << module;
    machine.StartGame(static_cast<std::int16_t>(*index));
    windows.SetHook({});
}

}  // namespace hardening
