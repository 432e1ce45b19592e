#pragma once
#include <cstdint>

namespace sl {

// Game time is scaled by `timeScale`; real time is not. Delayed calls, game-time waits and fixed
// steps follow game time; real-time waits follow real time.
struct Time {
    static constexpr float kFixedStep = 0.02f;

    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;  // longest frame fed to the game, so a stall can't explode
    float deltaTime = 0;                   // scaled duration of the current frame
    float unscaledDeltaTime = 0;           // real duration of the current frame
    double gameTime = 0;                   // sum of scaled frame times
    double realTime = 0;                   // real seconds since start
    double fixedTime = 0;                  // game time at the current fixed step
    float fixedDeltaTime = kFixedStep;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace sl
