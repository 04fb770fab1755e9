// An audio output that records the stream into a WAV file: 16-bit PCM, mono,
// at the rate it is opened with. It takes every frame, so a run records the
// same bytes however fast it goes.
#ifndef VELBOR_PLATFORM_HEADLESS_WAV_RECORDER_H
#define VELBOR_PLATFORM_HEADLESS_WAV_RECORDER_H

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio_output.h"

namespace headless {

class WavRecorder : public platform::AudioOutput {
  public:
    explicit WavRecorder(std::string path);
    ~WavRecorder() override;

    // Creates the file with a header for an empty stream; false when it cannot.
    bool Open(int samplesPerSecond) override;
    void Queue(const std::int16_t* samples, int count) override;
    // Writes the stream's length into the header and closes the file.
    void Close() override;
    bool RealTime() const override { return false; }

    // True when the file was opened and every write reached it.
    bool Written() const { return opened_ && !failed_ && !full_; }
    // True when the stream outgrew the 4 GiB a WAV file can hold; the file
    // keeps what came before, with a header that says so.
    bool Full() const { return full_; }
    std::int64_t SamplesWritten() const { return samples_; }

  private:
    void WriteHeader(int samplesPerSecond);

    std::string path_;
    std::ofstream file_;
    std::vector<char> buffer_;  // one frame as bytes, kept between frames
    int samplesPerSecond_ = 0;
    std::int64_t samples_ = 0;
    bool opened_ = false;
    bool failed_ = false;
    bool full_ = false;
};

}  // namespace headless

#endif
