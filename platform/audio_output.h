// The sound output: a stream of 16-bit mono samples at the board's own rate,
// queued a frame at a time. A run that plays sound opens it, queues each
// frame's samples and closes it at the end; an output that cannot play stays
// silent and never blocks the caller.
#ifndef VELBOR_PLATFORM_AUDIO_OUTPUT_H
#define VELBOR_PLATFORM_AUDIO_OUTPUT_H

#include <cstdint>

namespace platform {

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    // Starts a stream of samplesPerSecond mono samples; false when the output
    // cannot play (the run then goes on silently).
    virtual bool Open(int samplesPerSecond) = 0;
    // Appends count samples to the stream; returns at once.
    virtual void Queue(const std::int16_t* samples, int count) = 0;
    // Ends the stream; what is still queued may be dropped.
    virtual void Close() = 0;
    // True for a speaker, which only makes sense of a run at the board's own
    // pace; false for a recorder (a WAV file), which takes every frame.
    virtual bool RealTime() const = 0;
    // The fraction by which the next frame slot should be longer (positive) or
    // shorter (negative) so that a speaker's queue keeps its fill against the
    // drift of its clock; 0 for an output with no clock of its own.
    virtual double PaceCorrection() const { return 0.0; }
};

}  // namespace platform

#endif
