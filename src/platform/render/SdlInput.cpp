/*
 * Turns SDL events into the game's own input state: named keys, numbered pointers and an
 * acceleration vector. Each pump drains the event queue through handle and then works out a tilt
 * from the stick or keys, which takes effect only when no accelerometer was opened. Keyboard and
 * gamepad feed the same named keys through setKey, which remembers which of the two holds each
 * name. Mouse and finger positions both end up in drawable pixels with y running upwards from the
 * bottom edge.
 */
#include "platform/render/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/device/AppControl.h"
#include "platform/device/InputState.h"
#include "platform/device/KeyboardMap.h"
#include "platform/device/ScreenInfo.h"
#include "platform/render/GameWindow.h"
#include "platform/ui/UiSystem.h"

namespace sl {

// InputState is dereferenced here, so it must be registered with the world before this is
// constructed. The other services are optional.
SdlInput::SdlInput(World& world, GameWindow& window)
    : world_(world), window_(window), input_(*world.service<InputState>()) {
    if (const PadMap* map = world.service<PadMap>()) pad_ = *map;
    // A name SDL does not know is logged and skipped, so one bad entry leaves the rest of the map
    // working.
    for (const PadMap::Button& b : pad_.buttons) {
        const int button = SDL_GameControllerGetButtonFromString(b.button.c_str());
        if (button == SDL_CONTROLLER_BUTTON_INVALID)
            world.log().warn("pad map: no gamepad button named " + b.button);
        else
            buttonKeys_[button] = b.key;
    }
    for (const PadMap::Axis& a : pad_.axes) {
        const int axis = SDL_GameControllerGetAxisFromString(a.axis.c_str());
        if (axis == SDL_CONTROLLER_AXIS_INVALID)
            world.log().warn("pad map: no gamepad axis named " + a.axis);
        else
            axes_[axis] = a;
    }
    // -1 stands for no tilt axis. SDL returns the same value for an unknown name, and since real
    // axes count from 0, padAxis then never matches it.
    tiltAxis_ = pad_.tiltAxis.empty() ? -1 : int(SDL_GameControllerGetAxisFromString(pad_.tiltAxis.c_str()));
    // The subsystems must be up before sensors and pads are listed below; the destructor gives
    // back this same pair.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    // Stops at the first accelerometer that opens; one that fails to open leaves sensor_ null and
    // the search goes on.
    for (int i = 0; i < SDL_NumSensors() && !sensor_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor_ = SDL_SensorOpen(i);
    openPads();
    if (auto* screen = world.service<ScreenInfo>()) {
        float ddpi = 0;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) screen->setDpi(ddpi);
    }
    // No resize event need arrive at startup, so the UI is given its first size here.
    syncScreenSize();
}

// Handles are closed while their subsystems still run, so the quit comes last.
SdlInput::~SdlInput() {
    for (auto* p : pads_) SDL_GameControllerClose(p);
    if (sensor_) SDL_SensorClose(sensor_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// Returns null for a key the game has no name for. The range checks rely on SDL numbering letters,
// digits and function keys consecutively: SDLK_c is 2 past SDLK_a and gives "C".
const char* SdlInput::keyName(int k) {
    static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* functions[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    if (k >= SDLK_a && k <= SDLK_z) return letters[k - SDLK_a];
    if (k >= SDLK_F1 && k <= SDLK_F12) return functions[k - SDLK_F1];
    static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    if (k >= SDLK_0 && k <= SDLK_9) return digits[k - SDLK_0];
    // The keypad runs 1..9 then 0.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return digits[k - SDLK_KP_1 + 1];
    if (k == SDLK_KP_0) return digits[0];
    switch (k) {
        case SDLK_ESCAPE:
        // Android's back button acts as Escape.
        case SDLK_AC_BACK: return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "Return";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_SPACE: return "Space";
        case SDLK_LCTRL: return "LeftControl";
        case SDLK_RCTRL: return "RightControl";
        default: return nullptr;
    }
}

// SDL reports the push that resists gravity, in m/s². Negating and dividing by g gives the pull
// itself, in g along the screen's axes. A device held upright in portrait reads about +9.8 on y
// and comes out as (0, -1, 0); lying face up it gives (0, 0, -1).
Vec3 SdlInput::accelerationFromSensor(const float v[3], ScreenTurn turn) {
    const float g = SDL_STANDARD_GRAVITY;
    switch (turn) {
        // Top of the device to the left: screen-right is the device's -y, screen-up its +x.
        case ScreenTurn::LandscapeTopLeft: return {v[1] / g, -v[0] / g, -v[2] / g};
        // Top to the right: screen-right is the device's +y, screen-up its -x.
        case ScreenTurn::LandscapeTopRight: return {-v[1] / g, v[0] / g, -v[2] / g};
        case ScreenTurn::Portrait: break;
    }
    return {-v[0] / g, -v[1] / g, -v[2] / g};
}

SdlInput::ScreenTurn SdlInput::screenTurn() const {
    const int display = SDL_GetWindowDisplayIndex(window_.handle());
    // A failed display lookup is negative and is treated as an unknown orientation, which falls
    // through to the window's shape.
    switch (display >= 0 ? SDL_GetDisplayOrientation(display) : SDL_ORIENTATION_UNKNOWN) {
        case SDL_ORIENTATION_LANDSCAPE: return ScreenTurn::LandscapeTopLeft;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return ScreenTurn::LandscapeTopRight;
        case SDL_ORIENTATION_PORTRAIT:
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return ScreenTurn::Portrait;
        default: break;
    }
    // Unknown: a wide window is a phone in its usual landscape turn, top to the left.
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    return w >= h ? ScreenTurn::LandscapeTopLeft : ScreenTurn::Portrait;
}

// Can be called again at any time: pads already open are recognised and skipped.
void SdlInput::openPads() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Device indices shift as pads come and go, so the comparison uses the instance id, which
        // stays with a pad while it is connected.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool open = false;
        for (auto* p : pads_) open = open || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
        if (!open)
            if (auto* p = SDL_GameControllerOpen(i)) pads_.push_back(p);
    }
}

// Each source owns one bit of the name's mask, and InputState hears only when the mask turns from
// zero to non-zero or back. If keyboard and pad both hold "Space", letting go on the pad clears
// its bit but the key stays down until the keyboard releases it too.
void SdlInput::setKey(const std::string& name, Source source, bool down) {
    uint8_t& mask = sources_[name];
    const bool was = mask != 0;
    mask = down ? uint8_t(mask | source) : uint8_t(mask & ~source);
    if (was != (mask != 0)) input_.setKey(name, mask != 0);
}

void SdlInput::syncScreenSize() {
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    // A window without area keeps the last good size.
    if (auto* ui = world_.service<UiSystem>(); ui && w > 0 && h > 0) ui->setScreenSize({float(w), float(h)});
}

// Window units and drawable pixels differ on high-density displays. With an 800x600 window over a
// 1600x1200 drawable, a click at (100, 50) becomes (200, 1100).
Vec2 SdlInput::fromWindow(float x, float y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    window_.windowSize(ww, wh);
    window_.drawableSize(dw, dh);
    const float sx = ww > 0 ? float(dw) / float(ww) : 1, sy = wh > 0 ? float(dh) / float(wh) : 1;
    return {x * sx, float(dh) - y * sy};
}

// Gives -1 for a finger that is not being tracked, unless allocate is set. With fingers 1 and 2
// down, lifting the first frees 1 for the next touch.
int SdlInput::fingerId(int64_t touch, int64_t finger, bool allocate) {
    const auto key = std::make_pair(touch, finger);
    auto it = fingers_.find(key);
    if (it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    // Pointer 0 is the mouse; fingers take the lowest free id from 1.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
    fingers_[key] = id;
    return id;
}

void SdlInput::padAxis(int axis, int value) {
    // SDL's range is -32768..32767, so the lowest value lands just past -1 and is clamped.
    const float at = std::clamp(float(value) / 32767.0f, -1.0f, 1.0f);
    if (auto it = axes_.find(axis); it != axes_.end()) {
        const PadMap::Axis& a = it->second;
        // Both directions are set on every motion, so a stick flicked from one side to the other
        // releases the first key. With pressedAt at 0.5, a value of -20000 is about -0.61:
        // negative is down, positive up.
        if (!a.negative.empty()) setKey(a.negative, Pad, at < -a.pressedAt);
        if (!a.positive.empty()) setKey(a.positive, Pad, at > a.pressedAt);
    }
    if (axis == tiltAxis_) stickX_ = at;
}

void SdlInput::updateSyntheticTilt() {
    // A real sensor owns the acceleration.
    if (sensor_) return;
    auto held = [&](const std::vector<std::string>& keys) {
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return input_.key(k); });
    };
    float tilt = 0;
    // Outside its dead zone the stick wins over the keys; left and right keys held together cancel
    // to 0.
    if (std::fabs(stickX_) > pad_.tiltDeadZone)
        tilt = stickX_;
    else
        tilt = (held(pad_.tiltRightKeys) ? pad_.keyTilt : 0.0f) - (held(pad_.tiltLeftKeys) ? pad_.keyTilt : 0.0f);
    if (tilt == lastTilt_) return;
    lastTilt_ = tilt;
    // Only x is replaced; y and z keep their pending values.
    Vec3 a = input_.pendingAcceleration();
    input_.setAcceleration({tilt, a.y, a.z});
}

void SdlInput::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // Runs once the queue is empty, so a burst of axis events leads to a single tilt update.
    updateSyntheticTilt();
}

void SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            if (auto* app = world_.service<AppControl>()) app->requestQuit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: syncScreenSize(); break;
                // The game hears of each change once: a repeated loss would restart its clock of
                // how long the player was away.
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!world_.focused()) world_.setFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (world_.focused()) world_.setFocus(false);
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is not a new press; letting it through would also flip fullscreen
            // repeatedly while F11 is held.
            if (e.key.repeat) break;
            const bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.keysym.sym == SDLK_F11) window_.toggleFullscreen();
            if (const char* name = keyName(e.key.keysym.sym)) setKey(name, Keyboard, down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also turns touches into mouse events. Those are dropped because the finger
            // events below already report them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                mouseDown_ = true;
                input_.pointerDown(0, fromWindow(float(e.button.x), float(e.button.y)));
            } else if (mouseDown_) {
                mouseDown_ = false;
                input_.pointerUp(0, fromWindow(float(e.button.x), float(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only during a press that began here, so hovering moves no pointer.
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
                input_.pointerMove(0, fromWindow(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int dw = 0, dh = 0;
            window_.drawableSize(dw, dh);
            // Finger positions are fractions of the window measured from the top: y = 0.25 on a
            // drawable 1080 high becomes 810.
            const Vec2 p{e.tfinger.x * float(dw), (1.0f - e.tfinger.y) * float(dh)};
            // Only a touch-down may claim an id; motion or lift from an untracked finger is
            // ignored.
            const int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) {
                input_.pointerDown(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                input_.pointerMove(id, p);
            } else {
                input_.pointerUp(id, p);
                // The id is freed only after pointerUp has used it.
                fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: openPads(); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads_.begin(); it != pads_.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    pads_.erase(it);
                    // The erase invalidates the iterator, so the loop has to end here.
                    break;
                }
            // A pad pulled out mid-press lets go of everything it held.
            for (auto& [name, mask] : sources_)
                if (mask & Pad) setKey(name, Pad, false);
            // A removed pad sends no more axis motion, so without this its last tilt would stick.
            stickX_ = 0;
            break;
        case SDL_CONTROLLERAXISMOTION: padAxis(e.caxis.axis, e.caxis.value); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto it = buttonKeys_.find(e.cbutton.button); it != buttonKeys_.end())
                setKey(it->second, Pad, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_SENSORUPDATE:
            if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(sensor_)) {
                // The screen's turn is looked up for each reading, so rotating the device takes
                // effect at once.
                input_.setAcceleration(accelerationFromSensor(e.sensor.data, screenTurn()));
            }
            break;
        default: break;
    }
}

}  // namespace sl
