// An audio output that records the stream into a WAV file: 16-bit PCM, mono,
// at the rate it is opened with. It takes every frame, so a run records the
// same bytes however fast it goes. The samples go in large writes to a
// temporary file beside the target, renamed over it when the stream closes,
// so a recording that fails (a full disk) leaves any older file as it was.
// The writes are made by a thread of the recorder's own while the run goes
// on, one buffer written as the next fills, and the disk is set to work on
// each at once, so that closing has little left to wait for. The path is
// used byte for byte, whatever its encoding.
#ifndef VELBOR_PLATFORM_HEADLESS_WAV_RECORDER_H
#define VELBOR_PLATFORM_HEADLESS_WAV_RECORDER_H

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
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
    // Hands the buffer to the writer, once it is done with the one before.
    void WriteOut();
    // The writer thread: writes each buffer handed to it until told to stop.
    void WriteBuffers();
    std::vector<char> Header() const;

    std::string path_;
    std::string temporary_;  // the file being written, until it is renamed
    int descriptor_ = -1;
    std::vector<char> buffer_;  // the samples not yet handed to the writer, as bytes
    int samplesPerSecond_ = 0;
    std::int64_t samples_ = 0;
    bool opened_ = false;
    bool failed_ = false;
    bool full_ = false;

    // Shared with the writer thread, under the mutex.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char> handed_;  // the bytes the writer writes at handedAt_, while handedOn_
    off_t handedAt_ = 0;
    bool handedOn_ = false;
    bool stopping_ = false;
    bool writeFailed_ = false;
    std::thread writer_;
};

}  // namespace headless

#endif
