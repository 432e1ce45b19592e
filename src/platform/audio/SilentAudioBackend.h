#pragma once
// The headless backend: no device, but sound "plays" at the pace of real time, so a clip that
// is 0.5 s long stops being played after 0.5 s of frames, exactly as it would with speakers.

#include <cstdint>

#include "platform/audio/AudioBackend.h"

namespace sl {

class SilentAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    int framesWanted(double realDelta) override;
    bool wantsSamples() const override { return false; }
    void submit(const float*, int frames) override { consumed_ += frames; }

    int64_t framesConsumed() const { return consumed_; }

private:
    double owed_ = 0;  // fractions of a sample carried to the next frame, so no time is lost
    int64_t consumed_ = 0;
};

}  // namespace sl
