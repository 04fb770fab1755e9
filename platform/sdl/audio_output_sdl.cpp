#include "platform/sdl/audio_output_sdl.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace sdlplatform {
namespace {

constexpr int BytesPerSample = 2;  // 16-bit mono, in and out

// The sound libraries under SDL (ALSA above all) print their own complaints
// while a device is looked for; the user gets one line from us instead.
class QuietStderr {
  public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

}  // namespace

SdlAudioOutput::~SdlAudioOutput() {
    Close();
}

bool SdlAudioOutput::Open(int samplesPerSecond) {
    Close();
    SDL_AudioSpec wanted{};
    wanted.freq = DeviceRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = DeviceBufferSamples;
    wanted.callback = &SdlAudioOutput::Pull;
    wanted.userdata = this;
    bool initialised = false;
    {
        const QuietStderr quiet;
        // SDL would otherwise take SIGINT and SIGTERM for its own event queue,
        // which no one reads: Ctrl+C and kill must still end the program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (initialised)
            device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained_,
                                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (device_ != 0)
        stream_ = SDL_NewAudioStream(AUDIO_S16SYS, 1, samplesPerSecond, obtained_.format,
                                     obtained_.channels, obtained_.freq);
    if (stream_ == nullptr) {
        const std::string why = SDL_GetError();
        if (device_ == 0 && initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        GoSilent(why);
        return false;
    }
    scratch_.assign(4096, 0);
    pacer_ = AudioPacer(TargetSeconds);
    started_ = false;
    underruns_ = 0;
    played_ = 0;
    lastPull_ = 0;
    longestPause_ = 0;
    overruns_ = 0;
    return true;
}

void SdlAudioOutput::SetVolume(int percent) {
    volume_ = std::clamp(percent, 0, 100);
}

void SdlAudioOutput::ScaleSamples(std::int16_t* samples, int count, int percent) {
    for (int i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(samples[i] * percent / 100);
}

void SdlAudioOutput::Queue(const std::int16_t* samples, int count) {
    if (device_ == 0) return;
    const int percent = muted_ ? 0 : volume_;
    if (percent != 100 && count > 0) {
        scaled_.assign(samples, samples + count);
        ScaleSamples(scaled_.data(), count, percent);
        samples = scaled_.data();
    }
    if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {  // paused or playing until lost
        GoSilent("the sound device was lost");
        return;
    }
    SDL_LockAudioDevice(device_);
    SDL_AudioStreamPut(stream_, samples, count * BytesPerSample);
    const int bytesPerSecond = obtained_.freq * obtained_.channels * BytesPerSample;
    const int maxBytes = static_cast<int>(MaxSeconds * bytesPerSecond);
    if (SDL_AudioStreamAvailable(stream_) > maxBytes) {
        DropBeyond(maxBytes);
        ++overruns_;
    }
    const double queued = QueuedSeconds();
    SDL_UnlockAudioDevice(device_);
    if (started_) {
        pacer_.Observe(queued);
    } else if (queued >= TargetSeconds) {
        started_ = true;
        SDL_PauseAudioDevice(device_, 0);
    }
}

void SdlAudioOutput::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_FreeAudioStream(stream_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    stream_ = nullptr;
    started_ = false;
}

double SdlAudioOutput::PaceCorrection() const {
    return device_ != 0 && started_ ? pacer_.Correction() : 0.0;
}

SdlAudioOutput::Statistics SdlAudioOutput::Counts() const {
    return {underruns_,          overruns_,      played_,
            pacer_.MeanQueued(), obtained_.freq, static_cast<double>(longestPause_) / 1e9};
}

// The device's callback, on SDL's audio thread with the device locked.
void SdlAudioOutput::Pull(void* self, std::uint8_t* out, int length) {
    SdlAudioOutput& output = *static_cast<SdlAudioOutput*>(self);
    const int got = std::max(SDL_AudioStreamGet(output.stream_, out, length), 0);
    if (got < length) {
        std::fill(out + got, out + length, output.obtained_.silence);
        if (output.started_) ++output.underruns_;
    }
    output.played_ += got / (BytesPerSample * output.obtained_.channels);
    output.NotePull();
}

// Keeps the longest pause between two periods since playing began: a device
// that stalls fills the queue however well the frames keep time.
void SdlAudioOutput::NotePull() {
    if (!started_) return;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    if (lastPull_ != 0) longestPause_ = std::max<std::int64_t>(longestPause_, now - lastPull_);
    lastPull_ = now;
}

double SdlAudioOutput::QueuedSeconds() const {
    return static_cast<double>(SDL_AudioStreamAvailable(stream_)) /
           (obtained_.freq * obtained_.channels * BytesPerSample);
}

// Drops the oldest converted samples until maxBytes are left.
void SdlAudioOutput::DropBeyond(int maxBytes) {
    int excess = SDL_AudioStreamAvailable(stream_) - maxBytes;
    const int frameBytes = obtained_.channels * BytesPerSample;
    excess -= excess % frameBytes;
    while (excess > 0) {
        const int step = std::min(excess, static_cast<int>(scratch_.size()));
        const int got = SDL_AudioStreamGet(stream_, scratch_.data(), step);
        if (got <= 0) return;
        excess -= got;
    }
}

// Once per output, whatever the number of runs: the user knows after one line.
void SdlAudioOutput::GoSilent(const std::string& why) {
    Close();
    if (!reported_)
        std::fprintf(stderr, "velbor: no sound (%s); playing on silently\n", why.c_str());
    reported_ = true;
}

}  // namespace sdlplatform
