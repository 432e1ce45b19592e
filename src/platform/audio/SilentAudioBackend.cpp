/*
 * Converts elapsed real time into whole samples: 10.5 owed returns 10 and leaves 0.5 for the next
 * call.
 */
#include "platform/audio/SilentAudioBackend.h"

#include <cmath>

#include "platform/audio/AudioClip.h"

namespace sl {

int SilentAudioBackend::framesWanted(double realDelta) {
    if (realDelta > 0) owed_ += realDelta * AudioClip::kSampleRate;
    const double whole = std::floor(owed_);
    owed_ -= whole;
    return int(whole);
}

}  // namespace sl
