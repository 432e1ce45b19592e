#pragma once
// A headless world with preferences and input, plus helpers to build small scenes by hand.

#include <gtest/gtest.h>

#include <string>

#include "level/Constants.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/InputState.h"
#include "platform/device/InputSystem.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/Services.h"

namespace sl::test {

class DrivingFixture : public ::testing::Test {
protected:
    DrivingFixture() {
        installServices(world);
        prefs = world.service<Preferences>();
        input = &InputSystem::install(world);
        Constants::LevelOver = false;
        Constants::starttime = false;
        Constants::tiltcontrol = false;
        Constants::steercontrol = false;
    }

    GameObject* make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject* o = world.createObject(name, parent);
        o->setActive(active);
        return o;
    }

    void frame(double dt = 1.0 / 60.0) { world.runFrame(dt); }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    // A registered field as scripts print it; private state is read this way.
    static std::string field(const Component& c, const std::string& name) {
        const FieldInfo* f = c.classInfo()->field(name);
        EXPECT_NE(f, nullptr) << name;
        return f ? f->text(c, 0) : std::string();
    }

    World world;
    Preferences* prefs = nullptr;
    InputState* input = nullptr;
};

}  // namespace sl::test
