// The pacer in a closed loop: frames queue 1/60 s of sound each, in slots the
// pacer stretches or shortens; a card with its own clock takes 512-sample
// periods at 48 kHz. Ten simulated minutes for each clock.
#include "platform/sdl/audio_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using sdlplatform::AudioPacer;

constexpr double Target = 0.035;
constexpr double Frame = 1.0 / 60;
constexpr double Period = 512.0 / 48'000;

struct Outcome {
    long underruns = 0;
    double lowest = 1e9, highest = 0;  // the queue's fill after each frame
    double correction = 0;             // at the end
    double framesPerSecond = 0;        // over the last minute
};

// cardSpeed: the card's clock against the host's (0.99 plays 1 % slow).
Outcome Simulate(double cardSpeed, double seconds) {
    AudioPacer pacer(Target);
    Outcome outcome;
    double queued = 0, frameAt = 0, periodAt = 0;
    bool started = false;
    long lastMinuteFrames = 0;
    while (frameAt < seconds) {
        if (started && periodAt <= frameAt) {
            if (queued < Period) ++outcome.underruns;
            queued = std::max(queued - Period, 0.0);
            periodAt += Period / cardSpeed;
            continue;
        }
        queued += Frame;
        if (started) {
            pacer.Observe(queued);
            outcome.lowest = std::min(outcome.lowest, queued);
            outcome.highest = std::max(outcome.highest, queued);
        } else if (queued >= Target) {
            started = true;
            periodAt = frameAt;
        }
        if (frameAt >= seconds - 60) ++lastMinuteFrames;
        frameAt += Frame * (1 + pacer.Correction());
    }
    outcome.correction = pacer.Correction();
    outcome.framesPerSecond = lastMinuteFrames / 60.0;
    return outcome;
}

TEST(AudioPacer, HoldsTheQueueAgainstAClockOffByUpToOnePerCent) {
    for (const double speed : {0.99, 0.999, 0.9999, 1.0, 1.0001, 1.001, 1.01}) {
        const Outcome outcome = Simulate(speed, 600);
        EXPECT_EQ(outcome.underruns, 0) << "card speed " << speed;
        EXPECT_GT(outcome.lowest, Frame) << "card speed " << speed;
        EXPECT_LT(outcome.highest, 0.080) << "card speed " << speed;
        EXPECT_NEAR(outcome.correction, 1 / speed - 1, 0.0015) << "card speed " << speed;
        EXPECT_NEAR(outcome.framesPerSecond, 60 * speed, 0.1) << "card speed " << speed;
    }
}

TEST(AudioPacer, ALateQueueSlowsTheFramesAnEarlyOneSpeedsThemUpByAtMostTwoPerCent) {
    const std::pair<double, double> cases[] = {{Target, 0},
                                               {1.25 * Target, AudioPacer::Gain / 4},
                                               {0.5 * Target, -AudioPacer::Gain / 2},
                                               {10 * Target, AudioPacer::MaxCorrection},
                                               {-10 * Target, -AudioPacer::MaxCorrection}};
    for (const auto& [fill, correction] : cases) {
        AudioPacer pacer(Target);
        for (int frame = 0; frame < 1000; ++frame) pacer.Observe(fill);
        EXPECT_NEAR(pacer.Correction(), correction, 1e-9) << "fill " << fill;
        EXPECT_NEAR(pacer.MeanQueued(), fill, 1e-9) << "fill " << fill;
    }
}

}  // namespace
