#pragma once
// The game's sounds, made by code rather than shipped as recordings. Each clip comes back at once
// with its length; its samples are composed the first time they are wanted (see AudioClip). Every
// clip is deterministic (fixed noise seeds), mono at the mixer's rate and normalised below full
// scale.
// Clips meant to loop (radio stations, music, engine) let their note tails wrap round to the
// start, so the loop point has no gap or click.

#include "platform/audio/AudioClip.h"

namespace sl {

class ClipSynth {
public:
    static constexpr int kRadioStations = 3;

    static ClipRef buttonClick();
    static ClipRef horn();                   // twin-tone bus horn, long enough to be held
    static ClipRef indicatorTick();          // relay tick of the turn signal
    static ClipRef doorClose();              // leaf thud and latch
    static ClipRef doorOpen();               // pneumatic hiss of the door rams
    static ClipRef kerbBump();               // a tyre knocking against a kerb
    static ClipRef radioStation(int index);  // 0 .. kRadioStations-1, each a different loop
    static ClipRef backgroundMusic();        // menu loop
    static ClipRef engineHum();              // one-second loop; the engine sound moves its pitch
};

}  // namespace sl
