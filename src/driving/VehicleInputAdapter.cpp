#include "driving/VehicleInputAdapter.h"

#include <string>

#include "driving/SteeringWheel.h"
#include "level/Constants.h"
#include "level/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/InputState.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/prefs/Preferences.h"

namespace sl {

namespace {
// Below this speed either way the bus counts as standing: the pedals then choose the direction.
constexpr float kMoving = 0.1f;
constexpr float kPressed = 0.1f;
constexpr int kReturnKey = 13;

struct AxisKeys {
    const char* name;
    const char* positive[2];
    const char* negative[2];
};
// The desktop keyboard axes, from the arrow keys and WASD.
constexpr AxisKeys kAxes[] = {
    {"Horizontal", {"Right", "D"}, {"Left", "A"}},
    {"Vertical", {"Up", "W"}, {"Down", "S"}},
};

const AxisKeys* findAxis(const std::string& name) {
    for (const AxisKeys& a : kAxes)
        if (name == a.name) return &a;
    return nullptr;
}

// The key codes a scene can give the reset key (Return, Escape, Space and the letters, whose
// codes are their lower-case characters), by the names the input state knows; empty for others.
std::string keyName(int code) {
    switch (code) {
        case kReturnKey: return "Return";
        case 27: return "Escape";
        case 32: return "Space";
        default: break;
    }
    if (code >= 'a' && code <= 'z') return std::string(1, char(code - 'a' + 'A'));
    return {};
}
}  // namespace

bool VehicleInputAdapter::runningOnPhone() {
#if defined(__ANDROID__) || defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return true;
#else
    return false;
#endif
}

void VehicleInputAdapter::onEnable() {
    if (!target) target = gameObject().getComponent<VehiclePhysics>();
}

bool VehicleInputAdapter::readKeyboardAxis(float& value) const {
    auto* input = world().service<InputState>();
    const AxisKeys* axis = findAxis(steerAxis);
    if (!input || !axis) return false;
    auto any = [&](const char* const(&keys)[2]) { return input->key(keys[0]) || input->key(keys[1]); };
    const bool up = any(axis->positive);
    const bool down = any(axis->negative);
    value = float(up) - float(down);
    return up || down;
}

// Tilt steering is not clamped here: the physics holds anything beyond full lock at the lock.
void VehicleInputAdapter::onFrame() {
    if (!target) return;
    auto* input = world().service<InputState>();
    if (Constants::tiltcontrol) {
        const float sens = world().service<Preferences>()->getFloat(PrefKeys::tiltsens);
        steerInput = (input ? input->acceleration().x : 0.0f) * sens;
    } else if (Constants::steercontrol) {
        steerInput = steerWheel->GetClampedValue();
    }
    const std::string reset = keyName(resetVehicleKey);
    if (input && !reset.empty() && input->keyDown(reset)) m_doReset = true;
}

VehicleInputAdapter::DriveCommand VehicleInputAdapter::command(float v, bool controlHeld) const {
    DriveCommand c;
    c.steering = steerInput;
    c.handbrake = handbrakeInput;
    if (!continuousForwardAndReverse) {
        if (controlHeld) {
            c.throttle = -reverseInput;
        } else {
            c.throttle = forwardInput;
            c.brake = reverseInput;
        }
        return c;
    }
    if (v > kMoving) {
        c.throttle = forwardInput;
        c.brake = reverseInput;
    } else if (reverseInput > kPressed) {
        c.throttle = -reverseInput;
    } else if (forwardInput > kPressed) {
        if (v < -kMoving)
            c.brake = forwardInput;
        else
            c.throttle = forwardInput;
    }
    return c;
}

// Off phones the keyboard steers as well. It takes over only while one of its keys is held (and
// centres the wheels once when they are let go, or in wheel mode lets the wheel spring back), so
// the on-screen wheel and buttons, which a desktop player works with the mouse, keep steering the
// rest of the time.
void VehicleInputAdapter::onPhysicsStep() {
    if (!target) return;
    if (!runningOnPhone()) {
        if (Constants::tiltcontrol) {
            world().log().write("tilt controls");
        } else {
            float axis = 0;
            const bool held = readKeyboardAxis(axis);
            if (held || keyboardSteering_) {
                // In wheel mode the keys turn the on-screen wheel, which then steers, so the wheel
                // shows what the keys do and springs back when they are let go.
                if (Constants::steercontrol && steerWheel) {
                    if (held)
                        steerWheel->HoldAt(axis);
                    else
                        steerWheel->LetGo();
                    steerInput = steerWheel->GetClampedValue();
                } else {
                    steerInput = axis;
                }
            }
            keyboardSteering_ = held;
        }
    }
    auto* input = world().service<InputState>();
    const bool control = input && (input->key("LeftControl") || input->key("RightControl"));
    const DriveCommand c = command(target->forwardSpeed(), control);
    target->drive(c.steering, c.throttle, c.brake, c.handbrake);
    if (m_doReset) {
        target->resetVehicle();
        m_doReset = false;
    }
}

}  // namespace sl

using sl::VehicleInputAdapter;

SL_REGISTER_CLASS(VehicleInputAdapter) {
    c.check([](const VehicleInputAdapter& a, std::vector<std::string>& out) {
        if (!a.target && !a.gameObject().getComponent<sl::VehiclePhysics>())
            out.push_back("has no vehicle physics to drive");
    });
    c.check([](const VehicleInputAdapter& a, std::vector<std::string>& out) {
        if (!a.target && !a.gameObject().getComponent<sl::VehiclePhysics>())
            out.push_back("vehicle input adapter has no vehicle physics to drive");
        if (!a.steerWheel) out.push_back("vehicle input adapter has no steerWheel for wheel steering");
    });
}
