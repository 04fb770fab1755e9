#include "app/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace app {
namespace {

// What a signal handler may touch: a flag and a pipe.
volatile std::sig_atomic_t caught = 0;
std::array<int, 2> wake{-1, -1};

extern "C" void NoteSignal(int signal) {
    caught = signal;
    const char byte = 1;
    if (wake[1] >= 0) [[maybe_unused]]
        const auto written = ::write(wake[1], &byte, 1);
}

}  // namespace

void CatchStopSignals() {
    if (wake[0] < 0 && ::pipe2(wake.data(), O_CLOEXEC | O_NONBLOCK) != 0) wake = {-1, -1};
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
    // A file past the size limit fails its write, which is reported, instead
    // of killing the program before the hi-score is stored.
    std::signal(SIGXFSZ, SIG_IGN);
}

int StopSignal() {
    return caught;
}

int StopSignalDescriptor() {
    return wake[0];
}

int ExitStatusAfterSignal(int fallback) {
    return caught != 0 ? 128 + caught : fallback;
}

}  // namespace app
