#pragma once
// Delivers touches to the interface. Each frame, right after the input state took the devices'
// writes, every pointer change of the frame is hit-tested against the canvases: the element hit
// is the topmost (drawn last) active one that takes touches — it carries a Button, a Slider,
// PointerEvents or an Image marked as a raycast target — and the event goes to the nearest
// element at or above it that has handlers (so a button's icon presses the button). A pointer's
// drag and up go to the element that got its down, whatever lies under it by then, and only
// while that element is active; a click follows the up when the pointer comes up over the same
// element. Each pointer id is followed on its own, so a pedal and the wheel work together.
//
// While the full-screen blocker says so (an ad covers the screen), no touch reaches the
// interface, and presses in progress are released without a click.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/World.h"
#include "platform/device/InputState.h"
#include "platform/ui/PointerData.h"

namespace sl {

class Canvas;

struct PressCheck {
    bool ok = false;
    std::string reason;              // why not, worded to follow the target's name
    GameObject* hit = nullptr;       // the element that takes the touch at the centre
    GameObject* receiver = nullptr;  // the element whose handlers get it
};

class UiSystem : public WorldSystem {
public:
    UiSystem(World& w, InputState& input) : world_(w), input_(input) {}

    // Installs the input system first if the world has none; later calls return the same one.
    static UiSystem& install(World& w);

    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 pixels);
    // The screen's edges a notch or rounded corners take, in screen pixels: the interface's
    // edge-anchored items keep inside them, its backgrounds still fill the screen.
    struct SafeInsets {
        float left = 0, right = 0, bottom = 0, top = 0;
    };
    SafeInsets safeInsets() const { return safe_; }
    void setSafeInsets(SafeInsets insets);

    void setFullScreenBlocker(std::function<bool()> blocker) { blocker_ = std::move(blocker); }
    bool blocked() const { return blocker_ && blocker_(); }

    // Scripted touches, at screen points; they reach the interface in the next frame.
    void injectPointerDown(int id, Vec2 screen) { input_.pointerDown(id, screen); }
    void injectPointerMove(int id, Vec2 screen) { input_.pointerMove(id, screen); }
    void injectPointerUp(int id, Vec2 screen) { input_.pointerUp(id, screen); }
    // The pointer whose down or up is being delivered while its handlers run, and the element
    // that took it; -1 and null at any other time (a key pressing a control, a script calling an
    // operation), so a handler can tell the mouse from a finger.
    int deliveringPointer() const { return delivering_; }
    GameObject* deliveringTo() const { return deliveringTo_; }
    // Would a press at the centre of the target's rectangle reach it now?
    PressCheck checkPress(const GameObject* target) const;
    // A press on the control as a finger makes it at the control's centre, for what is not a
    // pointer (a key, a gamepad button standing for one): the same calls in the same order as a
    // touch delivers — pointer events, then buttons, then sliders — with no pointer being
    // delivered. The caller has checked that a touch there would reach the control.
    void pressControl(GameObject& control);
    // And the finger lifted: release, then the click when `click` (the control still takes it).
    void releaseControl(GameObject& control, bool click);

    // Active canvases and the active objects on them, in drawing order (last is on top).
    std::vector<Canvas*> canvasesInDrawOrder() const;
    std::vector<GameObject*> drawOrder() const;
    GameObject* hitTest(Vec2 screen) const;
    static GameObject* receiverFor(GameObject* hit);
    static bool takesTouches(const GameObject& o);

    void onInput(World&) override;

private:
    struct Press {
        ObjRef receiver;
        Vec2 pressPosition;
        Vec2 last;
    };

    void down(int id, Vec2 pos);
    void move(int id, Vec2 pos);
    void up(int id, Vec2 pos, bool mayClick);
    void releaseAll();
    // The calls of a finger going down on, and coming up from, the element that takes it.
    // A click follows the release when `mayClick` and, for a pointer (`underPointer`), when the
    // element is still what the pointer's position reaches once the release has run.
    static void fingerDown(GameObject& receiver, const PointerData& data);
    void fingerUp(GameObject& receiver, const PointerData& data, bool mayClick, bool underPointer) const;

    World& world_;
    InputState& input_;
    Vec2 screen_{1280, 720};
    SafeInsets safe_;
    std::function<bool()> blocker_;
    std::map<int, Press> presses_;
    int delivering_ = -1;
    GameObject* deliveringTo_ = nullptr;
};

}  // namespace sl
