// A test pad for the real program, loaded with LD_PRELOAD: once the program
// starts SDL's game-controller subsystem it plugs in an SDL virtual game
// controller, or with VELBOR_TEST_PAD_PLAIN=1 a joystick SDL has no mapping
// for (see virtual_pad.h), and plays the script named by
// VELBOR_TEST_PAD_SCRIPT on it (see virtual_pad_script.h). The due steps are
// applied whenever the program pumps SDL's events, so every SDL call stays on
// the program's own thread. Without the script the library only passes the
// calls on.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "tests/support/virtual_pad.h"
#include "tests/ui/virtual_pad_script.h"

namespace {

using Clock = std::chrono::steady_clock;
using virtualpad::Action;
using virtualpad::Step;

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

class PadPlayer {
  public:
    void Load(const char* scriptPath, bool plain) {
        path_ = scriptPath;
        plain_ = plain;
        std::ifstream file(path_);
        if (!file) Fail("cannot read the script");
        std::ostringstream text;
        text << file.rdbuf();
        const std::size_t slash = path_.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash);
        virtualpad::Script script = virtualpad::ParseScript(text.str(), folder);
        if (!script.error.empty()) Fail(script.error);
        steps_ = std::move(script.steps);
        loaded_ = true;
    }

    // The subsystem is up: the pad plugs in and the script's clock starts.
    void Start() {
        if (!loaded_ || started_) return;
        started_ = true;
        Plug(0);
        since_ = Clock::now();
    }

    void Advance() {
        while (started_ && next_ < steps_.size()) {
            const Step& step = steps_[next_];
            const std::chrono::duration<double> waited = Clock::now() - since_;
            if (waited.count() < step.afterSeconds) return;
            if (step.action == Action::Await && access(step.file.c_str(), F_OK) != 0) return;
            Apply(step);
            since_ = Clock::now();
            ++next_;
        }
    }

  private:
    [[noreturn]] void Fail(const std::string& fault) const {
        std::fprintf(stderr, "velbor test pad: %s: %s\n", path_.c_str(), fault.c_str());
        std::exit(2);
    }

    void Report(int line, const char* what) const {
        std::fprintf(stderr, "velbor test pad: %s: line %d: %s: %s\n", path_.c_str(), line, what,
                     SDL_GetError());
    }

    void Apply(const Step& step) {
        switch (step.action) {
            case Action::Press:
            case Action::Release:
                if (!pad_->Button(step.control, step.action == Action::Press))
                    Report(step.line, "cannot set the button");
                return;
            case Action::Axis:
                if (!pad_->Axis(step.control, step.value)) Report(step.line, "cannot set the axis");
                return;
            case Action::Hat:
                if (!pad_->Hat(static_cast<Uint8>(step.value)))
                    Report(step.line, "cannot set the hat");
                return;
            case Action::Unplug: return Unplug(step);
            case Action::Plug: return Plug(step.line);
            case Action::Signal:
                if (std::FILE* signal = std::fopen(step.file.c_str(), "w"))
                    std::fclose(signal);
                else
                    std::fprintf(stderr, "velbor test pad: cannot create %s\n", step.file.c_str());
                return;
            case Action::Await: return;
        }
    }

    void Plug(int line) {
        pad_.emplace(plain_ ? testing_support::AttachPlainStick()
                            : testing_support::AttachVirtualPad());
        if (!pad_->Plugged()) Report(line, "cannot plug the pad in");
    }

    void Unplug(const Step& step) {
        if (!pad_->Unplug()) Report(step.line, "cannot unplug the pad");
        pad_.reset();
    }

    std::string path_;
    std::vector<Step> steps_;
    bool plain_ = false, loaded_ = false, started_ = false;
    std::size_t next_ = 0;
    Clock::time_point since_;
    std::optional<testing_support::VirtualDevice> pad_;
};

// Never destroyed: when the program ends, SDL has closed the pad with its
// joysticks already.
PadPlayer& Player() {
    static PadPlayer* const player = new PadPlayer;
    return *player;
}

__attribute__((constructor)) void LoadScript() {
    const char* plain = std::getenv("VELBOR_TEST_PAD_PLAIN");
    if (const char* script = std::getenv("VELBOR_TEST_PAD_SCRIPT"))
        Player().Load(script, plain && std::string(plain) == "1");
}

}  // namespace

extern "C" {

int SDL_InitSubSystem(Uint32 flags) {
    static const auto real = Next<int (*)(Uint32)>("SDL_InitSubSystem");
    const int result = real(flags);
    if (result == 0 && (flags & SDL_INIT_GAMECONTROLLER) != 0) Player().Start();
    return result;
}

void SDL_PumpEvents(void) {
    static const auto real = Next<void (*)(void)>("SDL_PumpEvents");
    Player().Advance();
    real();
}

}  // extern "C"
