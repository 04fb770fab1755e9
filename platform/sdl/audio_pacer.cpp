#include "platform/sdl/audio_pacer.h"

#include <algorithm>

namespace sdlplatform {

double AudioPacer::Correction() const {
    return std::clamp(Gain * (mean_ - target_) / target_, -MaxCorrection, MaxCorrection);
}

}  // namespace sdlplatform
