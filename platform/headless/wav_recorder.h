// An audio output that records the stream into a WAV file: 16-bit PCM, mono,
// at the rate it is opened with. It takes every frame, so a run records the
// same bytes however fast it goes. The samples go in large writes to a
// temporary file beside the target, renamed over it when the stream closes,
// so a recording that fails (a full disk) leaves any older file as it was.
// The path is used byte for byte, whatever its encoding.
#ifndef VELBOR_PLATFORM_HEADLESS_WAV_RECORDER_H
#define VELBOR_PLATFORM_HEADLESS_WAV_RECORDER_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_output.h"

namespace headless {

class WavRecorder : public platform::AudioOutput {
  public:
    explicit WavRecorder(std::string path);
    ~WavRecorder() override;

    // Creates the temporary file; false when it cannot.
    bool Open(int samplesPerSecond) override;
    void Queue(const std::int16_t* samples, int count) override;
    // Writes the samples held back and the header with the stream's length,
    // and renames the file over the target unless a write failed.
    void Close() override;
    bool RealTime() const override { return false; }

    // True when the file was opened and every write reached it (after Close:
    // and it was renamed to the target).
    bool Written() const { return opened_ && !failed_ && !full_; }
    // True when the stream outgrew the 4 GiB a WAV file can hold; the file
    // keeps what came before, with a header that says so.
    bool Full() const { return full_; }
    std::int64_t SamplesWritten() const { return samples_; }

  private:
    void WriteOut();
    std::vector<char> Header() const;

    std::string path_;
    std::string temporary_;  // the file being written, until it is renamed
    int descriptor_ = -1;
    std::vector<char> buffer_;  // the samples not yet written, as bytes
    int samplesPerSecond_ = 0;
    std::int64_t samples_ = 0;
    bool opened_ = false;
    bool failed_ = false;
    bool full_ = false;
};

}  // namespace headless

#endif
