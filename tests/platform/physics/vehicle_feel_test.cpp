// How the bus drives on a flat plane, against the targets its tuning was made for. The figures
// are printed so that a change of tuning shows what it did.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/EngineSound.h"
#include "platform/physics/VehiclePhysics.h"

namespace sl::test {
namespace {

constexpr float kKmh = 1.0f / 3.6f;

class BusFeel : public PhysicsFixture {
protected:
    BusFeel() {
        ground(5000);
        bus = object("bus", {0, 0.2f, 0});
        auto* shell = box(bus, {2.55f, 2.7f, 12.0f});
        shell->center = {0, 1.85f, 0.3f};
        vehicle = bus->addComponent<VehiclePhysics>();
        sound = bus->addComponent<EngineSound>();
        hold(0, 0, 0, 0, 1.0f);
    }

    float speed() const { return vehicle->forwardSpeed(); }

    // Holds the inputs for `seconds`, or until `until` says stop; returns the time taken.
    template <class Until>
    float hold(float steer, float throttle, float brake, float handbrake, float seconds, Until until) {
        float t = 0;
        while (t < seconds && !until()) {
            vehicle->drive(steer, throttle, brake, handbrake);
            step();
            t += Time::kFixedStep;
            lowestUp = std::min(lowestUp, bus->up().y);
        }
        return t;
    }
    float hold(float steer, float throttle, float brake, float handbrake, float seconds) {
        return hold(steer, throttle, brake, handbrake, seconds, [] { return false; });
    }
    void reach(float ms) {
        hold(0, 1, 0, 0, 120, [&] { return speed() >= ms; });
    }
    // Holds about `ms` straight ahead with the throttle alone for `seconds`; returns the lowest
    // speed seen once under way.
    float cruise(float ms, float seconds) {
        float lowest = 1e9f;
        for (float t = 0; t < seconds; t += Time::kFixedStep) {
            vehicle->drive(0, speed() < ms ? 0.6f : 0.0f, 0, 0);
            step();
            if (t > 3) lowest = std::min(lowest, speed());
        }
        return lowest;
    }
    // A static block across the road ahead (the bus drives along +z): its near face at z.
    GameObject* step(float z, float height) {
        GameObject* block = object("kerb", {0, height * 0.5f, z + 25});
        box(block, {30, height, 50});
        return block;
    }
    using PhysicsFixture::step;

    static void report(const char* what, float value, const char* unit) {
        std::printf("[ bus feel ] %-34s %7.2f %s\n", what, double(value), unit);
        ::testing::Test::RecordProperty(what, std::to_string(value));
    }

    GameObject* bus = nullptr;
    VehiclePhysics* vehicle = nullptr;
    EngineSound* sound = nullptr;
    float lowestUp = 1;
};

TEST_F(BusFeel, PullsAwayAndTopsOut) {
    const float to30 = hold(0, 1, 0, 0, 30, [&] { return speed() >= 30 * kKmh; });
    report("0-30 km/h, full throttle", to30, "s");
    EXPECT_GE(to30, 4.0f);
    EXPECT_LE(to30, 8.0f);

    // Until ten seconds bring no more than a hair of speed.
    float top = 0, tenAgo = 0, sinceCheck = 0;
    hold(0, 1, 0, 0, 200, [&] {
        top = std::max(top, speed());
        if ((sinceCheck += Time::kFixedStep) < 10) return false;
        sinceCheck = 0;
        const bool flat = top - tenAgo < 0.05f;
        tenAgo = top;
        return flat;
    });
    report("top speed", top / kKmh, "km/h");
    EXPECT_GE(top / kKmh, 70.0f);
    EXPECT_LE(top / kKmh, 90.0f);
    EXPECT_GT(lowestUp, 0.99f);
}

TEST_F(BusFeel, FullBrakeFrom50) {
    reach(50 * kKmh);
    const Vec3 from = bus->position();
    hold(0, 0, 1, 0, 30, [&] { return speed() < 0.05f; });
    const float d = distance(from, bus->position());
    report("full brake from 50 km/h", d, "m");
    EXPECT_GE(d, 20.0f);
    EXPECT_LE(d, 35.0f);
    EXPECT_LE(d, 30.0f);
}

TEST_F(BusFeel, PullsAwayTo50InTenToTwentySeconds) {
    const float t = hold(0, 1, 0, 0, 40, [&] { return speed() >= 50 * kKmh; });
    report("0-50 km/h, full throttle", t, "s");
    EXPECT_GE(t, 10.0f);
    EXPECT_LE(t, 20.0f);
}

TEST_F(BusFeel, BrakesLockNoWheel) {
    reach(50 * kKmh);
    float leastGrip = 1;
    hold(0, 0, 1, 1, 30, [&] {
        for (int i = 0; i < 4; ++i) leastGrip = std::min(leastGrip, vehicle->wheelGrip(i));
        return speed() < 0.05f;
    });
    report("least wheel grip, full brakes", leastGrip, "");
    EXPECT_GE(leastGrip, 0.99f);
}

// Sideways acceleration from the velocity every 0.1 s, as a passenger would feel it.
TEST_F(BusFeel, FullLockAtSpeedStaysUnderHalfAG) {
    for (float kmh : {50.0f, 30.0f, 70.0f}) {
        SCOPED_TRACE(kmh);
        vehicle->resetVehicle();
        hold(0, 0, 0, 0, 1);
        reach(kmh * kKmh);
        float most = 0, leastUp = 1;
        Vec3 before = bus->getComponent<Rigidbody>()->velocity();
        for (int k = 0; k < 60; ++k) {
            hold(1, 0, 0, 0, 0.1f);
            const Vec3 now = bus->getComponent<Rigidbody>()->velocity();
            Vec3 a = (now - before) / 0.1f;
            a.y = 0;
            const Vec3 dir = Vec3{now.x, 0, now.z}.normalized();
            most = std::max(most, (a - dir * dot(a, dir)).length());
            leastUp = std::min(leastUp, bus->up().y);
            before = now;
        }
        const float lean = std::acos(std::min(1.0f, leastUp)) * kRad2Deg;
        if (kmh == 50) {
            report("sideways, full lock from 50 km/h", most / 9.81f, "g");
            report("lean, full lock from 50 km/h", lean, "deg");
        }
        EXPECT_LE(most / 9.81f, 0.5f) << kmh << " km/h";
        // The body leans into view, and the bus stays on its wheels.
        EXPECT_GE(lean, 1.5f);
        EXPECT_TRUE(vehicle->wheelsOnGround());
    }
}

// Near the limit the front lets go first: more lock than the grip allows widens the turn
// instead of tightening it into a spin.
TEST_F(BusFeel, UndersteersNearTheLimit) {
    reach(40 * kKmh);
    vehicle->maxLateralG = 5;  // no stability control: the tyres alone decide
    hold(1, 0, 0, 0, 3);
    EXPECT_LT(vehicle->wheelGrip(0) + vehicle->wheelGrip(1), vehicle->wheelGrip(2) + vehicle->wheelGrip(3) + 1e-3f);
    EXPECT_GT(bus->up().y, 0.8f);
}

TEST_F(BusFeel, MountsAKerbAtWalkingPaceButNotAWall) {
    step(20, 0.15f);
    const float startY = bus->position().y;
    cruise(10 * kKmh, 14);
    report("height after a 0.15 m kerb", bus->position().y - startY, "m");
    EXPECT_GT(bus->position().z, 20 + 8.0f) << "the whole bus is over the kerb";
    EXPECT_NEAR(bus->position().y - startY, 0.15f, 0.06f);
    EXPECT_TRUE(vehicle->wheelsOnGround());
    EXPECT_GT(bus->up().y, 0.99f);
}

TEST_F(BusFeel, AHighKerbStopsTheBusLikeACollision) {
    step(20, 0.3f);
    const float startY = bus->position().y;
    const float fastestBack = std::min(0.0f, cruise(10 * kKmh, 14));
    const float front = bus->transformPoint({0, 0, vehicle->frontAxle}).z;
    report("front axle short of a 0.3 m kerb", 20 - front, "m");
    EXPECT_LT(front, 20 - 0.2f);
    EXPECT_LT(bus->position().y - startY, 0.1f);
    // Stopped, not flung back.
    EXPECT_GT(fastestBack, -1.0f);
}

// A 0.3 m kerb along z whose face the front right tyre meets after about two metres, with the
// bus rolling at `kmh` and heading `angle` degrees into it, coasting with the wheel straight.
// `kept`: the lowest speed (whichever way) in the second after the tyre first touched, as a share
// of the speed just before.
struct KerbMeeting {
    float kept = 0;       // of the speed it had before
    float overshoot = 0;  // how far the front tyre went past the face, metres (0: never)
    bool touched = false;
    bool knocked = false;  // loud enough for a bump
    float lowestUp = 1;
};

class KerbContact : public BusFeel {
public:
    using BusFeel::bus;
    using BusFeel::hold;
    using BusFeel::vehicle;
    using PhysicsFixture::object;
    using PhysicsFixture::step;

    // `face`: where the kerb's face stands, x; the bus heads into +x.
    void placeKerb(float face) {
        GameObject* k = object("kerb", {face + 0.2f, 0.15f, 0});
        box(k, {0.4f, 0.3f, 400});
    }
    // One that begins at z, running on along +z, with a square end.
    void placeKerbFrom(float face, float z) {
        GameObject* k = object("kerb", {face + 0.2f, 0.15f, z + 200});
        box(k, {0.4f, 0.3f, 400});
    }
    float flatSpeed() const {
        Vec3 vel = bus->getComponent<Rigidbody>()->velocity();
        vel.y = 0;
        return vel.length();
    }
    Vec3 frontRight() const { return bus->transformPoint({vehicle->halfTrack, 0, vehicle->frontAxle}); }

    KerbMeeting meet(float angle, float kmh) {
        const float v = kmh * kKmh;
        bus->setEulerAngles({0, angle, 0});
        hold(0, 0, 1, 0, 0.5f);
        const float gap = 0.22f + 2.0f * std::sin(angle * kDeg2Rad);
        const float face = frontRight().x + gap;
        placeKerb(face);
        bus->getComponent<Rigidbody>()->setVelocity(bus->forward() * v);
        KerbMeeting m;
        const int before = vehicle->knocks();
        // The tyre's reach towards the kerb: its tread ahead, its sidewall to the side.
        const float edge = 0.38f * std::sin(angle * kDeg2Rad) + 0.15f * std::cos(angle * kDeg2Rad);
        float since = -1, before_ = v, lowest = 1e9f;
        for (float t = 0; t < 8 && since < 1.0f; t += Time::kFixedStep) {
            if (since < 0) before_ = flatSpeed();
            // Held at its speed until the tyre touches, then coasting.
            vehicle->drive(0, since < 0 && flatSpeed() < v ? 0.5f : 0.0f, 0, 0);
            step();
            m.lowestUp = std::min(m.lowestUp, bus->up().y);
            m.overshoot = std::max(m.overshoot, frontRight().x + edge - face);
            // Touching: the tyre's edge at the face.
            if (since < 0 && frontRight().x + edge > face - 0.01f) since = 0;
            if (since >= 0) {
                since += Time::kFixedStep;
                lowest = std::min(lowest, flatSpeed());
            }
        }
        m.touched = since >= 0;
        m.knocked = vehicle->knocks() > before;
        m.kept = m.touched ? lowest / before_ : 0;
        return m;
    }
};

// One meeting on a fresh plane with a fresh bus.
KerbMeeting meetKerb(float angle, float kmh) {
    struct Run : KerbContact {
        void TestBody() override {}
    } run;
    return run.meet(angle, kmh);
}

TEST(KerbContactTable, AGrazeSlidesAlongAndAHeadOnHitStops) {
    const float angles[] = {1, 2, 3, 5, 10, 20, 30, 45, 60, 75, 90};
    const float speeds[] = {10, 20, 30, 40, 50, 60};
    constexpr size_t kSpeeds = std::size(speeds);
    std::printf("[ kerb ] share of the speed kept 1 s after a tyre meets a 0.3 m kerb\n[ kerb ] angle ");
    for (float kmh : speeds) std::printf(" %4.0f", double(kmh));
    std::printf(" km/h\n");
    float previous[kSpeeds];
    std::fill(std::begin(previous), std::end(previous), 1.0f);
    for (float angle : angles) {
        std::printf("[ kerb ] %4.0f deg", double(angle));
        for (size_t i = 0; i < kSpeeds; ++i) {
            const float kmh = speeds[i];
            const KerbMeeting m = meetKerb(angle, kmh);
            std::printf(" %4.2f", double(m.kept));
            SCOPED_TRACE(::testing::Message() << angle << " deg at " << kmh << " km/h");
            EXPECT_TRUE(m.touched);
            if (angle >= 5) {
                EXPECT_TRUE(m.knocked);
            }
            EXPECT_LT(m.overshoot, 0.25f) << "the tyre went through the kerb";
            EXPECT_GT(m.lowestUp, 0.9f) << "stays on its wheels";
            // Up to 45 degrees: the steeper the meeting, the less is kept. (Steeper, a fast bus
            // that stops its front against the kerb may swing its tail on along it.)
            if (angle <= 45) {
                EXPECT_LT(m.kept, previous[i] + 0.1f);
            }
            previous[i] = std::max(m.kept, 0.0f);
            if (angle <= 5) {
                EXPECT_GT(m.kept, 0.5f) << "a graze keeps most of the speed";
            }
            if (angle >= 60) {
                EXPECT_LT(m.kept, 0.4f) << "a steep hit takes most of it";
            }
            if (angle == 90) {
                EXPECT_LT(m.kept, 0.15f) << "head-on stops the bus";
            }
        }
        std::printf("\n");
    }
    const KerbMeeting graze = meetKerb(3, 40);
    EXPECT_GT(graze.kept, 0.5f) << "a 3 degree graze at 40 km/h";
}

// Standing against the kerb with the throttle held, the bus always gets somewhere if there is
// room: along the kerb, away from it, or back.
TEST(KerbContactTable, ThrottleHeldAgainstAKerbNeverPinsTheBus) {
    struct Case {
        const char* what;
        float angle;  // heading into the kerb
        float steer, throttle;
        float atLeast;  // metres covered in five seconds
    };
    const Case cases[] = {
        {"alongside, wheel straight", 0, 0, 1, 10},      {"alongside, steering into it", 0, 1, 1, 4},
        {"30 deg into it, wheel straight", 30, 0, 1, 8}, {"30 deg into it, steering into it", 30, 1, 1, 2},
        {"30 deg into it, steering away", 30, -1, 1, 5}, {"head-on, backing off", 90, 0, -1, 5},
    };
    for (const Case& c : cases) {
        struct Run : KerbContact {
            void TestBody() override {}
        } run;
        SCOPED_TRACE(c.what);
        // Roll into the kerb at walking pace and come to rest against it.
        run.bus->setEulerAngles({0, c.angle, 0});
        run.hold(0, 0, 1, 0, 0.5f);
        const float face = run.frontRight().x + 0.3f + 1.0f * std::sin(c.angle * kDeg2Rad) + (c.angle == 0 ? -0.1f : 0);
        run.placeKerb(face);
        run.hold(c.angle == 0 ? 0.3f : 0, 0.4f, 0, 0, 4);
        const Vec3 from = run.bus->position();
        run.hold(c.steer, c.throttle, 0, 0, 5);
        const float moved = distance(from, run.bus->position());
        std::printf("[ kerb ] %-34s %5.1f m in 5 s\n", c.what, double(moved));
        EXPECT_GT(moved, c.atLeast);
        EXPECT_LT(run.frontRight().x + 0.15f - face, 0.1f) << "the tyre went into the kerb";
    }
}

// Held against a kerb at a shallow angle with the throttle down, as a driver creeping along the
// kerb lane does: the bus scrapes along and keeps most of the speed it would have on open road.
// So too where a kerb begins (out of a junction) with the tyre's outer edge a little over its
// line: the square end turns the tyre off it, as a rounded kerb would, instead of stopping it.
TEST(KerbContactTable, ThrottleAlongAKerbKeepsMostOfTheSpeed) {
    struct Case {
        const char* what;
        float angle;     // heading into the kerb
        float steer;     // held all along: 0 straight, above 0 into the kerb
        float kmh;       // rolling at when the tyre meets the kerb
        float over = 0;  // above 0: the kerb begins 3 m ahead, the tyre's edge this far over its line
    };
    const Case cases[] = {
        {"1 deg, wheel straight, 20 km/h", 1, 0, 20},
        {"3 deg, wheel straight, 20 km/h", 3, 0, 20},
        {"3 deg, wheel straight, 40 km/h", 3, 0, 40},
        {"6 deg, wheel straight, 30 km/h", 6, 0, 30},
        {"3 deg, a touch into it, 25 km/h", 3, 0.05f, 25},
        {"6 deg, a touch into it, 15 km/h", 6, 0.1f, 15},
        {"kerb end, 0.05 m over, 20 km/h", 0, 0, 20, 0.05f},
        {"kerb end, 0.2 m over, 15 km/h", 0, 0, 15, 0.2f},
        {"kerb end, 0.1 m over, 2 deg, 20 km/h", 2, 0, 20, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same bus on open road, for the speed it would have.
        float free = 0;
        {
            struct Run : KerbContact {
                void TestBody() override {}
            } open;
            open.bus->getComponent<Rigidbody>()->setVelocity(open.bus->forward() * (c.kmh * kKmh));
            open.hold(0, 1, 0, 0, 6);
            free = open.flatSpeed();
        }
        struct Run : KerbContact {
            void TestBody() override {}
        } run;
        run.bus->setEulerAngles({0, c.angle, 0});
        run.hold(0, 0, 1, 0, 0.5f);
        const float face = c.over > 0 ? run.frontRight().x + 0.15f - c.over
                                      : run.frontRight().x + 0.2f + 2.0f * std::sin(c.angle * kDeg2Rad);
        if (c.over > 0)
            run.placeKerbFrom(face, run.frontRight().z + 3);
        else
            run.placeKerb(face);
        run.bus->getComponent<Rigidbody>()->setVelocity(run.bus->forward() * (c.kmh * kKmh));
        float lowest = 1e9f;
        for (float t = 0; t < 6; t += Time::kFixedStep) {
            run.vehicle->drive(c.steer, 1, 0, 0);
            run.step();
            if (t > 1) lowest = std::min(lowest, run.flatSpeed());
        }
        const float end = run.flatSpeed();
        std::printf("[ kerb ] %-34s %5.1f km/h after 6 s (lowest %5.1f, open road %5.1f)\n", c.what, double(end / kKmh),
                    double(lowest / kKmh), double(free / kKmh));
        EXPECT_GT(end, 0.7f * free) << "the kerb holds the bus back";
        EXPECT_GT(lowest, 0.5f * c.kmh * kKmh) << "the kerb slows the bus to a crawl";
        EXPECT_LT(run.frontRight().x + 0.15f - face, 0.1f + c.over) << "the tyre went into the kerb";
    }
}

// The body's side grazing a post (a lamp, a signal pole, a tree) as the bus drifts towards it
// with the wheel straight: the round post turns the bus along it, and the bus goes on past it
// with most of its speed.
TEST(KerbContactTable, ABodyGrazingAPostSlidesPast) {
    const float angles[] = {3, 6};
    for (float angle : angles) {
        SCOPED_TRACE(angle);
        struct Run : KerbContact {
            void TestBody() override {}
        } run;
        run.bus->setEulerAngles({0, angle, 0});
        run.hold(0, 0, 1, 0, 0.5f);
        // The post a metre ahead of the nose's right corner and a hand's width out from it; the
        // nose passes it, the side meets it.
        const Vec3 corner = run.bus->transformPoint({1.25f, 0, 6});
        GameObject* post = run.object("post", corner + Vec3{0.2f, 3, 1});
        auto* round = post->addComponent<CapsuleCollider>();
        round->radius = 0.12f;
        round->height = 6;
        round->friction = 0.1f;
        const float v = 15 * kKmh;
        run.bus->getComponent<Rigidbody>()->setVelocity(run.bus->forward() * v);
        float lowest = 1e9f, t = 0;
        for (; t < 10 && run.bus->inverseTransformPoint(post->position()).z > -7; t += Time::kFixedStep) {
            run.vehicle->drive(0, run.flatSpeed() < v ? 1.0f : 0.0f, 0, 0);
            run.step();
            if (t > 0.5f) lowest = std::min(lowest, run.flatSpeed());
        }
        std::printf("[ post ] side at %4.0f deg: past in %4.1f s, lowest %4.1f km/h\n", double(angle), double(t),
                    double(lowest / kKmh));
        const float turned = std::atan2(run.bus->forward().x, run.bus->forward().z) * kRad2Deg;
        EXPECT_LT(turned, angle - 1) << "never met the post";
        EXPECT_LT(t, 10.0f) << "pinned on the post";
        EXPECT_GT(lowest, 0.5f * v) << "the post held the bus back";
    }
}

TEST_F(BusFeel, TurningCircleAtFullLock) {
    reach(8 * kKmh);
    // Walking pace at full right lock for one and a half turns; the outer (left) front wheel
    // draws the kerb-to-kerb circle.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    float t = 0;
    while (t < 60) {
        const float throttle = speed() < 8 * kKmh ? 0.4f : 0.0f;
        vehicle->drive(1, throttle, 0, 0);
        step();
        t += Time::kFixedStep;
        if (t < 5) continue;
        const Vec3 w = bus->transformPoint({-vehicle->halfTrack - 0.15f, 0, vehicle->frontAxle});
        minX = std::min(minX, w.x);
        maxX = std::max(maxX, w.x);
        minZ = std::min(minZ, w.z);
        maxZ = std::max(maxZ, w.z);
    }
    const float diameter = 0.5f * ((maxX - minX) + (maxZ - minZ));
    report("turning circle, kerb to kerb", diameter, "m");
    EXPECT_GE(diameter, 20.0f);
    EXPECT_LE(diameter, 25.0f);
    EXPECT_GT(lowestUp, 0.95f);
}

TEST_F(BusFeel, StaysOnItsWheelsAtFullLockFrom40) {
    reach(40 * kKmh);
    lowestUp = 1;
    hold(1, 1, 0, 0, 8);
    report("largest lean, full lock at 40 km/h", std::acos(std::min(1.0f, lowestUp)) * kRad2Deg, "deg");
    EXPECT_GT(lowestUp, 0.8f);
    EXPECT_TRUE(vehicle->wheelsOnGround());
    // Tilt may ask for more than full lock; the wheels stop at the lock all the same.
    reach(5 * kKmh);
    hold(2.5f, 0, 0, 0, 2);
    EXPECT_NEAR(vehicle->steerAngle(), vehicle->steerLock(std::fabs(speed())), 1.0f);
}

TEST_F(BusFeel, ReversePedalBrakesThenReverses) {
    reach(30 * kKmh);
    // Throttle backwards while rolling forwards brakes first...
    const float stopTime = hold(0, -1, 0, 0, 20, [&] { return speed() <= 0.5f; });
    EXPECT_LT(stopTime, 5.0f);
    EXPECT_EQ(vehicle->gear() > 0 || speed() > 0, true);
    // ... then drives backwards, up to the reverse limit.
    float lowest = 0;
    hold(0, -1, 0, 0, 40, [&] {
        lowest = std::min(lowest, speed());
        return false;
    });
    report("reverse top speed", -lowest / kKmh, "km/h");
    EXPECT_GE(-lowest / kKmh, 15.0f);
    EXPECT_LE(-lowest / kKmh, 25.0f);
    EXPECT_EQ(vehicle->gear(), -1);
}

TEST_F(BusFeel, PauseHoldsTheBusAndResetPutsItBackUpright) {
    reach(20 * kKmh);
    vehicle->paused = true;
    hold(0, 1, 0, 0, 6);
    EXPECT_LT(std::fabs(speed()), 0.05f);
    vehicle->paused = false;

    const Vec3 safe = bus->position();
    bus->setPosition(safe + Vec3{0, 4, 0});
    bus->setEulerAngles({0, 30, 170});
    bus->getComponent<Rigidbody>()->setVelocity({3, 0, 0});
    vehicle->resetVehicle();
    EXPECT_GT(bus->up().y, 0.999f);
    EXPECT_LT(distance(bus->position(), safe), 0.5f);
    hold(0, 0, 0, 0, 2);
    EXPECT_LT(bus->getComponent<Rigidbody>()->velocity().length(), 0.1f);
    EXPECT_TRUE(vehicle->wheelsOnGround());
}

TEST_F(BusFeel, EnginePitchRisesWithTheEngine) {
    world.runFrame(1.0 / 60.0);
    const float idle = sound->pitch();
    hold(0, 1, 0, 0, 3);
    world.runFrame(1.0 / 60.0);
    EXPECT_GT(sound->pitch(), idle + 0.2f);
    EXPECT_GT(vehicle->engineRpm(), vehicle->idleRpm);
}

}  // namespace
}  // namespace sl::test
