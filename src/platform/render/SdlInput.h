#pragma once
// The desktop's devices, written into the game's one input state: keyboard keys by the names
// the game uses, the mouse as pointer 0, each finger of a touch screen as its own pointer, a
// gamepad (its buttons and axes as the keys the game's pad map says they stand for), and the
// accelerometer where there is one, else tilt made from the stick or the keys the pad map names.
// Window events go where they belong: size to the interface, focus to the world, closing to the
// app's quit request.
//
// Screen points are framebuffer pixels with the origin at the bottom-left, so SDL's y (down) is
// flipped and window units are scaled to the framebuffer on high-density screens.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/device/InputState.h"
#include "platform/device/KeyboardMap.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace sl {

class World;
class GameWindow;
class InputState;

class SdlInput {
public:
    SdlInput(World& world, GameWindow& window);
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    ~SdlInput();

    // Takes every pending SDL event; call once per frame before the world's frame.
    void pump();
    void handle(const SDL_Event& e);

    // The game's name for an SDL key code; null for keys the game does not know.
    static const char* keyName(int sdlKeycode);
    // How the screen is turned against the device's portrait axes.
    enum class ScreenTurn { Portrait, LandscapeTopLeft, LandscapeTopRight };
    // Unity-style acceleration (units of g, in screen axes: +x screen-right, gravity pointing down
    // from the screen when the device lies flat) from SDL's accelerometer values (m/s^2, the
    // reaction to gravity, in the device's portrait axes).
    static Vec3 accelerationFromSensor(const float values[3], ScreenTurn turn);

    bool hasAccelerometer() const { return sensor_ != nullptr; }

private:
    enum Source : uint8_t { Keyboard = 1, Pad = 2 };

    void setKey(const std::string& name, Source source, bool down);
    void padAxis(int axis, int value);
    void syncScreenSize();
    Vec2 fromWindow(float x, float y) const;
    int fingerId(int64_t touch, int64_t finger, bool allocate);
    void openPads();
    void updateSyntheticTilt();
    ScreenTurn screenTurn() const;

    World& world_;
    GameWindow& window_;
    InputState& input_;
    std::map<std::string, uint8_t> sources_;
    bool mouseDown_ = false;
    std::map<std::pair<int64_t, int64_t>, int> fingers_;
    PadMap pad_;
    std::map<int, std::string> buttonKeys_;  // SDL_GameControllerButton -> key
    std::map<int, PadMap::Axis> axes_;       // SDL_GameControllerAxis -> keys
    int tiltAxis_ = -1;
    std::vector<_SDL_GameController*> pads_;
    _SDL_Sensor* sensor_ = nullptr;
    float stickX_ = 0;
    float lastTilt_ = 0;
};

}  // namespace sl
