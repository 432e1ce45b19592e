#pragma once
// A world with the interface systems, one canvas and a component that records what buttons and
// pointer entries call on it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace sl {

class UiRecorder : public Component {
public:
    std::vector<std::string> calls;
    void Pressed(GameObject* o) { calls.push_back("press " + o->name()); }
    void Released(GameObject* o) { calls.push_back("release " + o->name()); }
    void Clicked(GameObject* o) { calls.push_back("click " + o->name()); }
    void Level(int n) { calls.push_back("level " + std::to_string(n)); }
    void Speed(float f) { calls.push_back("speed " + formatNumber(f)); }
    void Named(std::string s) { calls.push_back("named " + s); }
    void Ping() { calls.push_back("ping"); }
};

class UiFixture : public ::testing::Test {
protected:
    UiFixture();

    // An element with a rectangle (and a raycast image) under `parent`, the canvas by default.
    GameObject* element(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr);
    // A button whose press, release and click report to the recorder with the button's object.
    Button* button(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr);

    void frame() { world.runFrame(1.0 / 60); }
    void down(Vec2 p, int id = 0) {
        ui.injectPointerDown(id, p);
        frame();
    }
    void move(Vec2 p, int id = 0) {
        ui.injectPointerMove(id, p);
        frame();
    }
    void up(Vec2 p, int id = 0) {
        ui.injectPointerUp(id, p);
        frame();
    }
    void click(Vec2 p, int id = 0) {
        down(p, id);
        up(p, id);
    }
    static Vec2 centreOf(GameObject* o) { return o->getComponent<UiRect>()->screenCenter(); }
    std::vector<std::string> takeCalls() { return std::exchange(rec->calls, {}); }

    World world;
    UiSystem& ui;
    GameObject* canvas;
    UiRecorder* rec;
};

}  // namespace sl
