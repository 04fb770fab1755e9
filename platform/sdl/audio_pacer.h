// Holds a real-time sound queue at its steady fill although the host's counter
// and the sound card's clock drift apart: from the queue's fill, seen once a
// frame, it asks the frame loop to make its frame slot a little longer (the card
// plays slower than the frames come) or shorter (it plays faster).
#ifndef VELBOR_PLATFORM_SDL_AUDIO_PACER_H
#define VELBOR_PLATFORM_SDL_AUDIO_PACER_H

namespace sdlplatform {

class AudioPacer {
  public:
    // A slot changes by Gain times the fill's error over the target, at most by
    // MaxCorrection either way: a card off by 0.1 % moves the fill by 2.5 % of
    // the target; 2 % covers SDL's dummy and disk drivers, which keep time in
    // whole milliseconds.
    static constexpr double Gain = 0.04;
    static constexpr double MaxCorrection = 0.02;
    // The fill follows a running mean over about this many frames, so the
    // card's and the frames' bursts do not shake the slot.
    static constexpr double MeanFrames = 16;

    explicit AudioPacer(double targetSeconds) : target_(targetSeconds), mean_(targetSeconds) {}

    // The queue's fill just after a frame was queued.
    void Observe(double queuedSeconds) { mean_ += (queuedSeconds - mean_) / MeanFrames; }
    // The fraction to add to the next frame slot.
    double Correction() const;
    double MeanQueued() const { return mean_; }

  private:
    double target_;
    double mean_;
};

}  // namespace sdlplatform

#endif
