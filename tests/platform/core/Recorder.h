#pragma once
// A component that writes every lifecycle call it receives as "name.onX" to a shared log, and
// can be told to act from inside any of those calls. Lifecycle tests compare the log with the
// exact order they expect.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sl::test {

using Lines = std::vector<std::string>;

struct CallLog {
    Lines lines;
    // Calls that come every frame or step would drown the ones a test is about.
    std::set<std::string, std::less<>> muted{"onPhysicsStep", "onLateFrame"};
};

class Recorder : public Component {
public:
    using Hook = std::function<void()>;

    Recorder(CallLog& log, std::string name) : log_(&log), name_(std::move(name)) {}

    Hook whenEnable, whenDisable, whenStart, whenFrame, whenLateFrame, whenDestroy;
    int frames = 0;
    int physicsSteps = 0;

    void clearHooks() { whenEnable = whenDisable = whenStart = whenFrame = whenLateFrame = whenDestroy = {}; }

    void onCreate() override { note("onCreate"); }
    void onEnable() override {
        note("onEnable");
        run(whenEnable);
    }
    void onDisable() override {
        note("onDisable");
        run(whenDisable);
    }
    void onStart() override {
        note("onStart");
        run(whenStart);
    }
    void onFrame() override {
        ++frames;
        note("onFrame");
        run(whenFrame);
    }
    void onLateFrame() override {
        note("onLateFrame");
        run(whenLateFrame);
    }
    void onPhysicsStep() override {
        ++physicsSteps;
        note("onPhysicsStep");
    }
    void onDestroy() override {
        note("onDestroy");
        run(whenDestroy);
    }

private:
    void note(const char* call) {
        if (!log_->muted.contains(call)) log_->lines.push_back(name_ + "." + call);
    }
    // A hook may replace itself while it runs.
    static void run(const Hook& h) {
        if (Hook copy = h) copy();
    }

    CallLog* log_;
    std::string name_;
};

inline Recorder* addRecorder(GameObject* o, CallLog& log, std::string name) {
    return o->addComponent<Recorder>(log, std::move(name));
}

// Headless runs advance a fixed sixtieth of a second per frame.
inline void runFrames(World& w, int n = 1) {
    for (int i = 0; i < n; ++i) w.runFrame(1.0 / 60);
}

class CoreFixture : public ::testing::Test {
protected:
    // Hooks capture the test's locals, which are gone by the time the world shuts down.
    void TearDown() override {
        for (Recorder* r : world.findComponents<Recorder>(true)) r->clearHooks();
    }

    Recorder* rec(GameObject* o, std::string name) { return addRecorder(o, log, std::move(name)); }
    Lines take() {
        Lines out = std::move(log.lines);
        log.lines.clear();
        return out;
    }
    void frame(int n = 1) { runFrames(world, n); }

    CallLog log;  // declared first: the world still reports calls while it is torn down
    World world;
};

}  // namespace sl::test
