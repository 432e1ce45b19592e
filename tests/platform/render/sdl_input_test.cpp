// SDL's events, as they arrive, written into the game's input state and window services.

#include <SDL.h>

#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/device/AppControl.h"
#include "platform/device/InputState.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SdlInput.h"

namespace sl {
namespace {

TEST(SdlKeyNames, KeysMapToTheNamesTheGameUses) {
    struct Case {
        int key;
        const char* name;
    };
    const Case cases[] = {{SDLK_a, "A"},
                          {SDLK_z, "Z"},
                          {SDLK_w, "W"},
                          {SDLK_F1, "F1"},
                          {SDLK_F12, "F12"},
                          {SDLK_ESCAPE, "Escape"},
                          {SDLK_AC_BACK, "Escape"},
                          {SDLK_RETURN, "Return"},
                          {SDLK_KP_ENTER, "Return"},
                          {SDLK_UP, "Up"},
                          {SDLK_SPACE, "Space"},
                          {SDLK_LCTRL, "LeftControl"},
                          {SDLK_RCTRL, "RightControl"},
                          // Digits pick levels; the keypad's run 1..9 then 0.
                          {SDLK_1, "1"},
                          {SDLK_0, "0"},
                          {SDLK_KP_1, "1"},
                          {SDLK_KP_9, "9"},
                          {SDLK_KP_0, "0"}};
    for (const Case& c : cases) {
        ASSERT_NE(SdlInput::keyName(c.key), nullptr) << c.name;
        EXPECT_STREQ(SdlInput::keyName(c.key), c.name);
        EXPECT_TRUE(InputState::isKeyName(c.name));
    }
    EXPECT_EQ(SdlInput::keyName(SDLK_TAB), nullptr);
}

TEST(SdlAccelerometer, RightEdgeDownSteersRightInEitherLandscapeTurn) {
    using Turn = SdlInput::ScreenTurn;
    const float g = SDL_STANDARD_GRAVITY;
    // Lying flat: gravity points out of the back of the screen.
    const float flat[3] = {0, 0, g};
    EXPECT_NEAR(SdlInput::accelerationFromSensor(flat, Turn::LandscapeTopLeft).z, -1, 1e-5f);
    // Held upright in portrait, gravity is down the screen.
    const float upright[3] = {0, g, 0};
    EXPECT_NEAR(SdlInput::accelerationFromSensor(upright, Turn::Portrait).y, -1, 1e-5f);
    // Landscape, the screen's right edge turned down a little. The sensor reads the reaction to
    // gravity, pointing up. With the top of the device to the left, screen-up is the device's +x
    // and screen-right its -y, so the sensor reads +x and +y; with the top to the right, both
    // signs flip. Both must read as +x, steering right.
    struct Case {
        Turn turn;
        float sensor[3];
    } cases[] = {
        {Turn::LandscapeTopLeft, {g * 0.8f, g * 0.5f, 0}},
        {Turn::LandscapeTopRight, {-g * 0.8f, -g * 0.5f, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 a = SdlInput::accelerationFromSensor(c.sensor, c.turn);
        EXPECT_NEAR(a.x, 0.5f, 1e-5f) << int(c.turn);
        EXPECT_NEAR(a.y, -0.8f, 1e-5f) << int(c.turn);  // still mostly down the screen
    }
}

// A pad map of the mechanism's own: a button, a trigger, a stick both ways, and tilt from the
// stick or two keys.
ServiceOptions withPad() {
    ServiceOptions o;
    o.padMap.buttons = {{"x", "E"}, {"nosuchbutton", "Q"}};
    o.padMap.axes = {{"righttrigger", "", "Up", 0.3f}, {"leftx", "Left", "Right", 0.35f}, {"sideways", "A", "B"}};
    o.padMap.tiltAxis = "leftx";
    o.padMap.tiltLeftKeys = {"Left", "A"};
    o.padMap.tiltRightKeys = {"Right", "D"};
    return o;
}

class SdlInputTest : public RenderFixture {
protected:
    SdlInputTest() : RenderFixture(withPad()) {}
    void SetUp() override {
        SL_NEED_GL(frameGl, 800, 600);
        input = std::make_unique<SdlInput>(world, frameGl.window);
        state = world.service<InputState>();
    }
    void TearDown() override { input.reset(); }
    void send(SDL_Event e) { input->handle(e); }
    SDL_Event key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        return e;
    }
    OffscreenFrame frameGl;
    std::unique_ptr<SdlInput> input;
    InputState* state = nullptr;
};

TEST_F(SdlInputTest, MouseIsPointerZeroWithYFlippedAndFingersAreTheirOwnPointers) {
    EXPECT_EQ(ui->screenSize(), (Vec2{800, 600})) << "the interface learns the window size";
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    send(e);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.75f;
    send(f);
    f.tfinger.fingerId = 9;
    f.tfinger.x = 0.5f;
    send(f);
    frame();
    ASSERT_EQ(state->pointerEvents().size(), 3u);
    EXPECT_EQ(state->pointerEvents()[0].id, 0);
    EXPECT_EQ(state->pointerEvents()[0].position, (Vec2{100, 550}));
    EXPECT_EQ(state->pointerEvents()[1].id, 1);
    EXPECT_EQ(state->pointerEvents()[1].position, (Vec2{200, 150}));
    EXPECT_EQ(state->pointerEvents()[2].id, 2);
    // A finger lifted frees its id for the next one.
    f.type = SDL_FINGERUP;
    f.tfinger.fingerId = 7;
    send(f);
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 11;
    send(f);
    frame();
    ASSERT_EQ(state->pointerEvents().size(), 2u);
    EXPECT_EQ(state->pointerEvents()[1].id, 1);
    // Mouse events SDL makes up from touches are not a second pointer.
    e.button.which = SDL_TOUCH_MOUSEID;
    send(e);
    frame();
    EXPECT_TRUE(state->pointerEvents().empty());
}

TEST_F(SdlInputTest, KeyboardAndGamepadShareKeysWithoutCuttingEachOtherOff) {
    send(key(SDLK_UP, true));
    frame();
    EXPECT_TRUE(state->key("Up"));
    SDL_Event t{};
    t.type = SDL_CONTROLLERAXISMOTION;
    t.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    t.caxis.value = 30000;
    send(t);
    t.caxis.value = 0;
    send(t);
    frame();
    EXPECT_TRUE(state->key("Up")) << "the trigger let go, the key is still held";
    send(key(SDLK_UP, false));
    frame();
    EXPECT_FALSE(state->key("Up"));

    t.caxis.value = 30000;
    send(t);
    t.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    t.caxis.value = -20000;
    send(t);
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_X;
    send(b);
    frame();
    EXPECT_TRUE(state->key("Up")) << "right trigger: accelerator";
    EXPECT_TRUE(state->key("Left")) << "stick: the steering keys";
    EXPECT_TRUE(state->keyDown("E")) << "X: door";
}

TEST_F(SdlInputTest, PadMapNamesWhatTheButtonsAndSticksPressAndWhatTilts) {
    // Names SDL does not know are said on the log once, at the start, and do nothing.
    EXPECT_EQ(world.log().countContaining("pad map: no gamepad button named nosuchbutton"), 1u);
    EXPECT_EQ(world.log().countContaining("pad map: no gamepad axis named sideways"), 1u);
    SDL_Event t{};
    t.type = SDL_CONTROLLERAXISMOTION;
    t.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    struct Case {
        int16_t value;
        bool left, right;
        float tilt;
    };
    // Past 35% of the travel the stick holds a steering key; past the dead zone it tilts as far
    // as it is pushed.
    const Case cases[] = {{0, false, false, 0}, {-16384, true, false, -0.5f}, {32767, false, true, 1}};
    for (const Case& c : cases) {
        t.caxis.value = c.value;
        send(t);
        input->pump();
        frame();
        EXPECT_EQ(state->key("Left"), c.left) << c.value;
        EXPECT_EQ(state->key("Right"), c.right) << c.value;
        EXPECT_NEAR(state->acceleration().x, c.tilt, 1e-3f) << c.value;
    }
    // The stick at rest, a tilt key held tilts by the key's amount.
    t.caxis.value = 0;
    send(t);
    send(key(SDLK_d, true));
    input->pump();
    frame();
    EXPECT_NEAR(state->acceleration().x, 0.5f, 1e-3f);
    send(key(SDLK_d, false));
    frame();
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
    send(b);
    input->pump();
    frame();
    EXPECT_NEAR(state->acceleration().x, 0, 1e-3f);
    for (const char* k : {"C", "Q", "A", "B"}) EXPECT_FALSE(state->key(k)) << k << ": nothing names it";
}

struct FocusLog : Component {
    std::string calls;
    void onFocus(bool focused) override { calls += focused ? "+" : "-"; }
};

TEST_F(SdlInputTest, WindowEventsReachFocusOncePerChangeAndQuit) {
    auto* log = world.createObject("focus")->addComponent<FocusLog>();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // Alt-tab away, then minimise: one loss. Back, with the gain told twice: one gain.
    for (auto ev : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED,
                    SDL_WINDOWEVENT_FOCUS_GAINED}) {
        e.window.event = Uint8(ev);
        send(e);
    }
    EXPECT_EQ(log->calls, "-+");
    EXPECT_TRUE(world.focused());
    // Minimised straight from the foreground is a loss too.
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    send(e);
    EXPECT_FALSE(world.focused());
    EXPECT_EQ(log->calls, "-+-");
    SDL_Event q{};
    q.type = SDL_QUIT;
    send(q);
    EXPECT_TRUE(world.service<AppControl>()->quitRequested());
}

TEST(ScreenshotStats, BlankHasNoVarianceAndHalfBlackHalfWhiteHasAQuarter) {
    std::vector<unsigned char> blank(64 * 4, 120);
    EXPECT_NEAR(Screenshot::measure(blank).luminanceVariance, 0, 1e-9);
    std::vector<unsigned char> split;
    for (int i = 0; i < 64; ++i)
        for (int c = 0; c < 4; ++c) split.push_back(i % 2 ? 255 : 0);
    const ImageStats s = Screenshot::measure(split);
    EXPECT_NEAR(s.meanLuminance, 0.5, 1e-6);
    EXPECT_NEAR(s.luminanceVariance, 0.25, 1e-6);
}

}  // namespace
}  // namespace sl
