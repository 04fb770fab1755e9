// The desktop program: the Qt application, the player's kept settings,
// StartUp, the command line's starting options (over the kept ones, for this
// run) and game, then the event loop until the main window closes.
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "app/front_ends.h"
#include "app/rom_sets.h"
#include "app/start_settings.h"
#include "app/stop_signals.h"
#include "control/machine.h"
#include "drivers/catalogue.h"
#include "platform/printable.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/sdl/audio_output_sdl.h"
#include "platform/sdl/gamepad.h"
#include "platform/whole_file.h"
#include "ui/artwork.h"
#include "ui/kept_settings.h"
#include "ui/startup.h"
#include "ui/volume_keys.h"

namespace app {

namespace {
void ApplyStartingOptions(const CommandLine& commandLine, const StartSettings& start,
                          emu::Machine& machine) {
    emu::EmulatorSettings& settings = machine.Settings();
    settings.Throttle = start.throttle && machine.PacingAvailable();
    settings.SkipFrame = commandLine.skipFrame;
    settings.ScanLines = commandLine.scanLines;
}

// Starts the game as its Play item would. A recording asked for is of this run alone.
void PlayAtStart(ui::Desktop& desktop, int index) {
    desktop.Machine().StartGame(static_cast<std::int16_t>(index));
    desktop.WriteRecording();
    desktop.RecordTo({});
}

// With full screen asked for, each game switches to it once its first frame
// has run; the player may switch back with F11 for the rest of that run.
class FullScreenAtEachRun {
  public:
    explicit FullScreenAtEachRun(emu::Machine& machine) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, &machine] {
            const std::int64_t frames = machine.FramesCompleted();
            if (!machine.EmulationRunning() || frames < lastFrames_) switched_ = false;
            lastFrames_ = frames;
            if (switched_ || !machine.EmulationRunning() || frames == 0) return;
            switched_ = true;
            if (machine.FullScreen() == 0) machine.FullScreenCommand();
        });
        timer_.start();
    }

  private:
    QTimer timer_;
    bool switched_ = false;
    std::int64_t lastFrames_ = 0;
};

// The recording --play names, for the first run; false with one stderr line
// when it cannot be read.
bool TakeRecording(const std::string& path, emu::Machine& machine) {
    auto read = platform::ReadWholeFile(path, 16 << 20);
    if (const auto* problem = std::get_if<std::string>(&read)) {
        std::fprintf(stderr, "velbor: cannot read the recording file %s: %s\n",
                     platform::Printable(path).c_str(), problem->c_str());
        return false;
    }
    machine.PlayNextRun(std::move(std::get<0>(read)));
    return true;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether a server answers on the local socket (a path, or with a leading
// '@' Linux's abstract name): a socket file left by a server that is gone does not.
bool Answers(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.data(), name.size());
    if (name.front() == '@') address.sun_path[0] = '\0';
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    const bool answered = ::connect(socket, reinterpret_cast<sockaddr*>(&address), length) == 0;
    ::close(socket);
    return answered;
}

// Whether host answers on TCP port within a second.
bool AnswersOverTcp(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool answered = false;
    for (const addrinfo* at = found; at != nullptr && !answered; at = at->ai_next) {
        const int socket =
            ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket < 0) continue;
        if (::connect(socket, at->ai_addr, at->ai_addrlen) == 0) {
            answered = true;
        } else if (errno == EINPROGRESS) {
            pollfd wait{socket, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            answered = ::poll(&wait, 1, 1000) == 1 &&
                       ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        ::close(socket);
    }
    ::freeaddrinfo(found);
    return answered;
}

// An X display ("[host]:number[.screen]", host "unix" or empty for this
// machine) whose server answers.
bool X11Answers(const std::string& display) {
    const auto colon = display.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string host = display.substr(0, colon);
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    if (host.empty() || host == "unix")
        return Answers("/tmp/.X11-unix/X" + number) || Answers("@/tmp/.X11-unix/X" + number);
    return AnswersOverTcp(host, 6000 + std::stoi(number));
}

// A display Qt can open: a platform chosen through QT_QPA_PLATFORM, or a
// Wayland or X server that answers; otherwise Qt would abort the program.
bool DisplayAvailable() {
    if (!Environment("QT_QPA_PLATFORM").empty()) return true;
    const std::string wayland = Environment("WAYLAND_DISPLAY");
    if (!wayland.empty()) {
        const std::string runtime = Environment("XDG_RUNTIME_DIR");
        if (Answers(wayland.front() == '/' ? wayland : runtime + "/" + wayland)) return true;
    }
    const std::string x11 = Environment("DISPLAY");
    return !x11.empty() && X11Answers(x11);
}

}  // namespace

int RunDesktop(const CommandLine& commandLine, int& argc, char** argv) {
    std::optional<int> game;
    if (commandLine.game) {
        game = drivers::FindDriver(*commandLine.game);
        if (!game) {
            std::fprintf(stderr, "velbor: no game module named '%s'\n", commandLine.game->c_str());
            return 2;
        }
    }
    if (!DisplayAvailable()) {
        std::fputs(
            "velbor: cannot open a window: no X11 or Wayland display is running (see DISPLAY "
            "and WAYLAND_DISPLAY); use --headless to run without one\n",
            stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("velbor");
    QGuiApplication::setDesktopFileName("velbor");
    QApplication::setWindowIcon(QPixmap::fromImage(ui::ProgramIcon(32)));

    // $XDG_CONFIG_HOME/velbor/velbor.ini; each change is written at once, as
    // the program ends without returning here.
    qtplatform::QtSettingsStore keptStore;
    ui::KeptSettingsFile kept(keptStore);
    const StartSettings start = DesktopStart(kept.Settings(), commandLine);

    sdlplatform::SdlAudioOutput speaker;  // outlives the desktop that uses it
    speaker.SetVolume(kept.Settings().volume);
    speaker.SetMuted(kept.Settings().muted);
    ui::StartOptions options;
    options.romDirectory = commandLine.romDirectory;
    options.romPlaces = RomPlaces(commandLine);
    options.scaleToFit = start.scaleToFit;
    options.scale = start.scale;
    if (start.sound) options.audio = &speaker;
    // Closing the window ends the program at once, with a signal's status when one closed it.
    options.endProgram = [] { std::_Exit(ExitStatusAfterSignal(EXIT_SUCCESS)); };
    const auto desktop = ui::StartUp(std::move(options));
    emu::Machine& machine = desktop->Machine();
    // A stop signal closes the main window as its close button does.
    QSocketNotifier stopSignal(StopSignalDescriptor(), QSocketNotifier::Read);
    QObject::connect(&stopSignal, &QSocketNotifier::activated,
                     [&desktop = *desktop] { desktop.MainWindow().close(); });
    ApplyStartingOptions(commandLine, start, machine);
    ui::ApplyToMachine(kept.Settings(), machine);
    if (game) {
        const drivers::GameDriver& driver = drivers::DriverAt(*game);
        const std::string module(driver.ModuleName);
        machine.SetDipSwitches(module, DipSwitchesForRun(kept.Settings().DipSwitchesOf(module),
                                                         driver, commandLine.dipSettings));
    }
    desktop->MainWindow().KeepSettingsIn(&kept);
    const ui::VolumeKeys volumeKeys(desktop->MainWindow(), desktop->FullScreenWindow(),
                                    {kept.Settings().volume, kept.Settings().muted},
                                    [&speaker, &kept](const ui::Volume& level) {
                                        speaker.SetVolume(level.percent);
                                        speaker.SetMuted(level.muted);
                                        ui::KeptSettings settings = kept.Settings();
                                        settings.volume = level.percent;
                                        settings.muted = level.muted;
                                        kept.Keep(settings);
                                    });
    std::optional<sdlplatform::SdlGamepads> pads;
    if (!commandLine.noGamepad) pads.emplace();
    machine.InstallGamepads(pads ? &*pads : nullptr,
                            start.eightWay ? emu::StickWays::Eight : emu::StickWays::Four);
    if (!commandLine.playFile.empty() && !TakeRecording(commandLine.playFile, machine)) return 1;
    desktop->RecordTo(commandLine.recordFile);
    std::optional<FullScreenAtEachRun> fullScreen;
    if (start.fullScreen) fullScreen.emplace(machine);
    if (game) {
        QTimer::singleShot(0,
                           [&desktop = *desktop, index = *game] { PlayAtStart(desktop, index); });
    }
    const int status = QApplication::exec();
    machine.InstallGamepads(nullptr, emu::StickWays::Four);
    return status;
}

}  // namespace app
