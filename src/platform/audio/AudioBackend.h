#pragma once
// Where the mixed sound goes. The mixer asks how much sound is due, renders that much and hands
// it over; a backend nobody listens to only needs the positions moved on.

namespace sl {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Samples to mix now, `realDelta` real seconds after the previous call.
    virtual int framesWanted(double realDelta) = 0;
    virtual bool wantsSamples() const = 0;
    virtual void submit(const float* samples, int frames) = 0;
    // Called once the window is up: a backend that opens its device late starts on it now.
    virtual void start() {}
    // Waits until what `start` began is done; called before the window closes.
    virtual void finishStarting() {}
};

}  // namespace sl
