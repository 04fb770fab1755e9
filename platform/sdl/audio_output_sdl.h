// The speaker: the board's sample stream through SDL2's audio device. SDL's
// audio stream resamples it to the device's rate; the device's callback takes
// what it needs from there, so the queue is the stream's converted part. The
// queue starts playing once it holds TargetSeconds and is held there by
// slowing or speeding the frame loop (PaceCorrection). Without a device, or
// when it is lost, the run goes on silently after one line on stderr. The
// player's volume and mute scale the samples before they are queued.
#ifndef VELBOR_PLATFORM_SDL_AUDIO_OUTPUT_SDL_H
#define VELBOR_PLATFORM_SDL_AUDIO_OUTPUT_SDL_H

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "platform/sdl/audio_pacer.h"

namespace sdlplatform {

class SdlAudioOutput final : public platform::AudioOutput {
  public:
    static constexpr double TargetSeconds = 0.035;   // the queue's fill after a frame
    static constexpr double MaxSeconds = 0.150;      // beyond this the oldest samples go
    static constexpr int DeviceRate = 48'000;        // asked for; the device may choose
    static constexpr int DeviceBufferSamples = 480;  // 10 ms at 48 kHz

    struct Statistics {
        long underruns = 0;     // device periods that found the queue short
        long overruns = 0;      // frames that found the queue too full
        long long played = 0;   // samples handed to the device
        double meanQueued = 0;  // seconds, the pacer's running mean
        int deviceRate = 0;
        double longestPause = 0;  // seconds between two periods, at most, once playing
    };

    SdlAudioOutput() = default;
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool Open(int samplesPerSecond) override;
    void Queue(const std::int16_t* samples, int count) override;
    void Close() override;
    bool RealTime() const override { return true; }
    double PaceCorrection() const override;

    // The share of full loudness the samples play at, 0-100 (100 at start);
    // muted, they play as silence. Both hold for every stream from now on.
    void SetVolume(int percent);
    void SetMuted(bool muted) { muted_ = muted; }
    int Volume() const { return volume_; }
    bool Muted() const { return muted_; }
    // The samples at percent of their level, rounded toward zero.
    static void ScaleSamples(std::int16_t* samples, int count, int percent);

    bool Playing() const { return device_ != 0; }
    Statistics Counts() const;

  private:
    static void Pull(void* self, std::uint8_t* out, int length);
    void NotePull();
    double QueuedSeconds() const;
    void DropBeyond(int maxBytes);
    void GoSilent(const std::string& why);

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioStream* stream_ = nullptr;
    SDL_AudioSpec obtained_{};  // what the device plays: rate, format, channels
    std::vector<std::uint8_t> scratch_;
    std::vector<std::int16_t> scaled_;  // a frame at the player's volume
    int volume_ = 100;
    bool muted_ = false;
    AudioPacer pacer_{TargetSeconds};
    std::atomic<bool> started_ = false;
    std::atomic<long> underruns_ = 0;
    std::atomic<long long> played_ = 0;
    std::int64_t lastPull_ = 0;  // steady-clock nanoseconds; on the audio thread
    std::atomic<std::int64_t> longestPause_ = 0;
    long overruns_ = 0;
    bool reported_ = false;
};

}  // namespace sdlplatform

#endif
