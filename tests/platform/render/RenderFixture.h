#pragma once
// A world with every service, a canvas, a recorder for the operations buttons call, and an
// offscreen GL frame to render it into and read back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/GameWindow.h"
#include "platform/render/Renderer.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace sl {

// Operations named as the game's on-screen controls name them, recording each call.
class ControlsRecorder : public Component {
public:
    std::vector<std::string> calls;
    void RaceButtonPressed() { calls.push_back("RaceButtonPressed"); }
    void RaceButtonReleased() { calls.push_back("RaceButtonReleased"); }
    void BusDoor() { calls.push_back("BusDoor"); }
    void PauseButtonClicked(GameObject*) { calls.push_back("PauseButtonClicked"); }
    void ResumeButtonClicked(GameObject*) { calls.push_back("ResumeButtonClicked"); }
    void zoom() { calls.push_back("zoom"); }
    void Play(GameObject*) { calls.push_back("Play"); }
    void LevelSelect(int n) { calls.push_back("LevelSelect(" + std::to_string(n) + ")"); }
    void Volume(float v) { calls.push_back("Volume(" + formatNumber(v) + ")"); }
    void Sound(bool on) { calls.push_back(on ? "Sound(True)" : "Sound(False)"); }
    void Channel(std::string name) { calls.push_back("Channel(" + name + ")"); }
};

class RenderFixture : public ::testing::Test {
protected:
    explicit RenderFixture(const ServiceOptions& options = {});

    GameObject* element(const std::string& name, Vec2 pos, Vec2 size, Color color, GameObject* parent = nullptr);
    // A button that calls `op` of the recorder on click (or press, for `onPress`).
    Button* button(const std::string& name, Vec2 pos, Vec2 size, const std::string& op, bool onPress = false);
    void frame() { world.runFrame(1.0 / 60); }
    std::vector<std::string> takeCalls() { return std::exchange(rec->calls, {}); }

    World world;
    UiSystem* ui = nullptr;
    GameObject* canvas = nullptr;
    ControlsRecorder* rec = nullptr;
};

// The render tests need an offscreen GL context; Mesa's software one does (libgl1-mesa-dri and
// libegl1, which scripts/deps.sh installs). Without one they fail, saying so, so that a machine
// that lost GL cannot pass them by skipping. STOPLINE_TESTS_WITHOUT_GL=1 declares a machine that
// has no GL at all: there they skip. CI never sets it.
bool glMayBeMissing();
std::string noGlMessage(const std::string& error);

// Fails (or, with STOPLINE_TESTS_WITHOUT_GL=1, skips) the test when `opened` is false.
#define SL_NEED_GL_OPENED(opened, error)                                          \
    do {                                                                          \
        if (!(opened)) {                                                          \
            if (::sl::glMayBeMissing()) GTEST_SKIP() << ::sl::noGlMessage(error); \
            FAIL() << ::sl::noGlMessage(error);                                   \
        }                                                                         \
    } while (0)

// An offscreen window of one size with a renderer (see SL_NEED_GL).
struct OffscreenFrame {
    GameWindow window;
    std::unique_ptr<Renderer> renderer;
    int width = 0, height = 0;
    std::string error;

    bool open(int w, int h);
    // Renders the world (after telling its interface the size) and reads the frame back, rows
    // bottom to top as screen points count.
    std::vector<unsigned char> render(World& world);
    ~OffscreenFrame() { renderer.reset(); }
};

struct Rgba {
    int r, g, b, a;
};
inline Rgba pixelAt(const std::vector<unsigned char>& px, int width, int x, int y) {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}
inline bool near(Rgba p, Color c, int tolerance = 12) {
    return std::abs(p.r - int(c.r * 255)) <= tolerance && std::abs(p.g - int(c.g * 255)) <= tolerance &&
           std::abs(p.b - int(c.b * 255)) <= tolerance;
}

// Pixel bounds of everything drawn in one colour: min and max x and y, inclusive.
struct PixelBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    size_t count = 0;
    bool empty() const { return count == 0; }
};
PixelBox boxOfColor(const std::vector<unsigned char>& px, int width, int height, Color c);

#define SL_NEED_GL(frame, w, h) SL_NEED_GL_OPENED((frame).open(w, h), (frame).error)

}  // namespace sl
