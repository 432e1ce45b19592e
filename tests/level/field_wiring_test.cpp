// The level fixture wires its components through the fields their classes register, by name: a
// field the fixture needs that a registration lacks (misspelt, renamed, or a plain member nobody
// registered) fails the fixture with the class and field named, instead of being set behind the
// validator's and the scripts' back.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driving/CameraController.h"
#include "driving/SoundManager.h"
#include "level/BusWorking.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/movers/WaypointPath.h"
#include "platform/physics/CapsuleCollider.h"
#include "support/FieldWiring.h"

namespace sl::test {
namespace {

class FieldWiring : public ::testing::Test {
protected:
    // Components on inactive objects: wired, never run.
    template <class T>
    T* add(const char* name) {
        GameObject* o = world.createObject(name);
        o->setActive(false);
        return o->addComponent<T>();
    }

    World world;
    BusWorking* bus = add<BusWorking>("Bus");
    CameraController* camera = add<CameraController>("Camera");
    SoundManager* sound = add<SoundManager>("Sound");
    WaypointPath* path = add<WaypointPath>("Path");
    CapsuleCollider* capsule = add<CapsuleCollider>("Figure");
};

TEST_F(FieldWiring, SetsRegisteredFieldsByName) {
    wire(*bus, "camcontrol", camera);
    wire(*bus, "doors", &camera->gameObject());
    // An object reference given a component refers to the component's object.
    wire(*bus, "TurnArround", sound);
    setField(*bus, "parkcount", "3");
    setField(*bus, "nowPassengers", "True");
    setField(*capsule, "radius", "0.25");
    wire(*path, "waypoints", &camera->gameObject());
    wire(*path, "waypoints", &sound->gameObject());

    EXPECT_EQ(bus->camcontrol.get(), camera);
    EXPECT_EQ(bus->doors.get(), &camera->gameObject());
    EXPECT_EQ(bus->TurnArround.get(), &sound->gameObject());
    EXPECT_EQ(bus->parkcount, 3);
    EXPECT_TRUE(bus->nowPassengers);
    EXPECT_FLOAT_EQ(capsule->radius, 0.25f);
    ASSERT_EQ(path->waypoints.size(), 2u);
    EXPECT_EQ(path->waypoints[1].get(), &sound->gameObject());
}

TEST_F(FieldWiring, AFieldTheRegistrationLacksFails) {
    const struct {
        const char* what;
        std::function<void()> wiring;
        const char* message;
    } cases[] = {
        {"misspelt", [&] { wire(*bus, "camcontroll", camera); }, "BusWorking registers no field \"camcontroll\""},
        // A member declared the ordinary way is working state, not part of the class's contract.
        {"plain member", [&] { setField(*capsule, "direction", "2"); },
         "CapsuleCollider registers no field \"direction\""},
        {"not a reference", [&] { wire(*bus, "parkcount", camera); }, "BusWorking.parkcount is not a reference field"},
        {"other class", [&] { wire(*bus, "camcontrol", sound); }, "BusWorking.camcontrol cannot refer to that target"},
        {"not a number", [&] { setField(*bus, "parkcount", "many"); }, "BusWorking.parkcount does not take \"many\""},
    };
    for (const auto& c : cases) {
        try {
            c.wiring();
            ADD_FAILURE() << c.what << ": wired without complaint";
        } catch (const FieldError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
    EXPECT_FALSE(bus->camcontrol) << "a failed wiring leaves the field as it was";
    EXPECT_EQ(bus->parkcount, 0);
}

}  // namespace
}  // namespace sl::test
