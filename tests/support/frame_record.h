// What a frame leaves, for tests that compare runs frame by frame: a quick
// hash of a buffer, and an audio output that keeps every sample it is given
// (not real time, as the WAV recorder, so no frame's sound is dropped).
#ifndef VELBOR_TESTS_SUPPORT_FRAME_RECORD_H
#define VELBOR_TESTS_SUPPORT_FRAME_RECORD_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/audio_output.h"

namespace testing_support {

// The buffer's bytes, 8 at a time (a tail shorter than 8 is not looked at).
inline std::uint64_t WordHash(const void* data, std::size_t bytes) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, static_cast<const std::uint8_t*>(data) + i, 8);
        hash = (hash ^ word) * 0x100000001b3;
        hash ^= hash >> 29;
    }
    return hash;
}

class SampleRecorder final : public platform::AudioOutput {
  public:
    bool Open(int) override { return true; }
    void Queue(const std::int16_t* frame, int count) override {
        samples.insert(samples.end(), frame, frame + count);
    }
    void Close() override {}
    bool RealTime() const override { return false; }
    std::vector<std::int16_t> samples;
};

}  // namespace testing_support

#endif
