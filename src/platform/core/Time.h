#pragma once
#include <cstdint>

namespace sl {

// Game time is scaled by `timeScale`; real time is not. Delayed calls, game-time waits and fixed
// steps follow game time; real-time waits follow real time.
struct Time {
    static constexpr float kFixedStep = 0.02f;
    // The fastest the game may be asked to run; a larger time scale is taken as this one.
    static constexpr float kMaxTimeScale = 100.0f;
    // Fixed steps one frame may run, whatever its length and the time scale: a third of a second
    // of game time. What a frame asks beyond that is dropped, so the game falls behind real time
    // instead of spending ever longer frames catching up.
    static constexpr int kMaxFixedStepsPerFrame = 17;
    // Times this close count as equal, so that sums of frame times reach what they add up to.
    static constexpr double kEpsilon = 1e-6;

    float timeScale = 1.0f;
    // Longest scaled frame fed to the game, so neither a stall nor a high time scale can explode.
    float maximumDeltaTime = 1.0f / 3.0f;
    float deltaTime = 0;          // scaled duration of the current frame
    float unscaledDeltaTime = 0;  // real duration of the current frame
    double gameTime = 0;          // sum of scaled frame times
    double realTime = 0;          // real seconds since start
    double fixedTime = 0;         // game time at the current fixed step
    float fixedDeltaTime = kFixedStep;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace sl
