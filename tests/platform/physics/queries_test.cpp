// Ray casts, the trigger setting, freezing, and bodies following their objects.

#include <functional>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"

namespace sl::test {
namespace {

class Rays : public PhysicsFixture {
protected:
    // Along +z from the origin: a trigger at 3, a static wall at 6, and a kinematic car at 9 whose
    // collider sits on a child object.
    Rays() {
        gate = object("gate", {0, 0, 3});
        gate->setTag("checkdirection");
        box(gate, {2, 2, 1}, true);
        wall = object("wall", {0, 0, 6});
        wall->setTag("over");
        box(wall, {2, 2, 1});
        car = object("car", {0, 0, 9});
        car->setTag("trafic");
        body(car, true);
        carShell = object("shell", {0, 0, 9}, car);
        box(carShell, {2, 2, 1});
        step();
    }

    // The first hit whose body's object carries `tag`, looking past the others as game code does.
    bool castForTag(Vec3 from, const std::string& tag, RaycastHit& hit) {
        while (physics->raycast(from, {0, 0, 1}, 50, hit)) {
            if (hit.hitObject()->compareTag(tag)) return true;
            from = hit.point + Vec3{0, 0, 0.01f};
        }
        return false;
    }

    GameObject *gate, *wall, *car, *carShell;
};

TEST_F(Rays, ClosestHitNamesColliderAndBody) {
    struct Case {
        const char* name;
        bool hitTriggers;
        Vec3 from;
        const char* collider;
        const char* body;  // "" when static
        float distance;
    };
    const Case cases[] = {
        {"trigger stops the ray", true, {0, 0, 0}, "gate", "", 2.5f},
        {"trigger let through", false, {0, 0, 0}, "wall", "", 5.5f},
        {"child collider of a body", true, {0, 0, 7}, "shell", "car", 1.5f},
        {"origin inside a collider looks out of it", true, {0, 0, 6}, "shell", "car", 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        physics->queriesHitTriggers = c.hitTriggers;
        RaycastHit hit;
        ASSERT_TRUE(physics->raycast(c.from, {0, 0, 1}, 50, hit));
        EXPECT_EQ(hit.collider->name(), c.collider);
        EXPECT_EQ(hit.body ? hit.body->name() : "", c.body);
        EXPECT_EQ(hit.hitObject()->name(), *c.body ? c.body : c.collider);
        EXPECT_NEAR(hit.distance, c.distance, 0.05f);
        EXPECT_NEAR(hit.point.z, c.from.z + c.distance, 0.05f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);
    }
}

TEST_F(Rays, MissesBeyondReachAndSideways) {
    RaycastHit hit;
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, 2.4f, hit));
    EXPECT_FALSE(physics->raycast({5, 0, 0}, {0, 0, 1}, 50, hit));
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, -1}, 50, hit));
}

// A length no city needs (a script may set a look-ahead to anything) answers like a long ray,
// at once: the walk along the cells never runs past the longest ray.
TEST_F(Rays, AnyLengthOfRayEndsAndFindsTheSameHit) {
    for (float length : {50.0f, 1e6f, 1e30f, 3.4e38f}) {
        SCOPED_TRACE(length);
        for (Vec3 direction : {Vec3{0, 0, 1}, Vec3{0, 0, -1}, Vec3{-0.6f, 0, 0.8f}}) {
            RaycastHit hit;
            const bool found = physics->raycast({0, 0, 0}, direction, length, hit);
            EXPECT_EQ(found, direction.z == 1) << direction.x << " " << direction.z;
            if (found) {
                EXPECT_NEAR(hit.distance, 2.5f, 0.01f);
            }
        }
    }
}

TEST_F(Rays, CallerFiltersByTag) {
    RaycastHit hit;
    ASSERT_TRUE(castForTag({0, 0, 0}, "trafic", hit));
    EXPECT_EQ(hit.collider, carShell);
    EXPECT_EQ(hit.hitObject(), car);
    EXPECT_FALSE(castForTag({0, 0, 0}, "Player", hit));
}

TEST_F(Rays, SwitchedOffAndIgnoredObjectsAreNotHit) {
    RaycastHit hit;
    gate->setActive(false);
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 50, hit));
    EXPECT_EQ(hit.collider, wall);
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 50, hit, wall));
    EXPECT_EQ(hit.collider, carShell);
}

TEST_F(Rays, BodiesAreFoundWhereCodePutThem) {
    RaycastHit hit;
    // Teleport, then re-parent under a moved object: the body follows its object each time.
    car->setPosition({0, 0, 20});
    step();
    ASSERT_TRUE(physics->raycast({0, 0, 10}, {0, 0, 1}, 50, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 0.05f);

    GameObject* trailer = object("trailer", {0, 0, 0});
    car->setParent(trailer);
    trailer->setPosition({0, 0, 5});
    step();
    ASSERT_TRUE(physics->raycast({0, 0, 10}, {0, 0, 1}, 50, hit));
    EXPECT_NEAR(hit.distance, 14.5f, 0.05f);
}

// Rays look for colliders cell by cell along the ground: what drives through many cells, what code
// moves, comes or goes, and long rays over a row of posts, on both sides of the origin.
TEST_F(PhysicsFixture, RaysFindCollidersWhereverTheyAreNow) {
    ground();
    RaycastHit hit;
    // A van driven along -x at 15 m/s, looked at from the side every step.
    GameObject* van = object("van", {30, 1, -40});
    body(van, true);
    box(van, {2, 2, 4});
    for (int i = 0; i < 150; ++i) {
        van->translate({-0.3f, 0, 0});
        step();
        const float x = van->position().x;
        ASSERT_TRUE(physics->raycast({x + 0.9f, 1, -30}, {0, 0, -1}, 50, hit)) << "x " << x;
        ASSERT_EQ(hit.collider, van) << "x " << x;
        ASSERT_NEAR(hit.distance, 8.0f, 0.05f);
    }
    // Straight down onto the ground, which is too wide to file in cells.
    ASSERT_TRUE(physics->raycast({-150, 5, 170}, {0, -1, 0}, 10, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 0.05f);

    // A row of posts on the diagonal; a long ray down it stops at the nearest one standing.
    std::vector<GameObject*> posts;
    for (int k = 1; k <= 12; ++k) {
        posts.push_back(object("post", {-13.0f * k, 1, -13.0f * k}));
        box(posts.back(), {1, 2, 1});
    }
    step();
    const Vec3 diagonal = Vec3{-1, 0, -1}.normalized();
    ASSERT_TRUE(physics->raycast({0, 1, 0}, diagonal, 300, hit));
    EXPECT_EQ(hit.collider, posts[0]);
    world.destroy(posts[0]);
    posts[1]->setActive(false);
    step();
    ASSERT_TRUE(physics->raycast({0, 1, 0}, diagonal, 300, hit));
    EXPECT_EQ(hit.collider, posts[2]);
    // Moved by code far along the row, a post is found where it went and no longer where it was.
    posts[2]->setPosition({-200, 1, -200});
    step();
    ASSERT_TRUE(physics->raycast({0, 1, 0}, diagonal, 300, hit));
    EXPECT_EQ(hit.collider, posts[3]);
    ASSERT_TRUE(physics->raycast({-190, 1, -190}, diagonal, 300, hit));
    EXPECT_EQ(hit.collider, posts[2]);
    // One that comes back in is found again.
    posts[1]->setActive(true);
    step();
    ASSERT_TRUE(physics->raycast({0, 1, 0}, diagonal, 300, hit));
    EXPECT_EQ(hit.collider, posts[1]);
}

// A standing collider whose fields code changes (nothing about it moves) is rebuilt at the next
// step: a ray along +x from the origin meets its near face where the new fields put it.
TEST_F(PhysicsFixture, ChangedColliderFieldsTakeEffectWithoutAMove) {
    struct Case {
        const char* change;
        std::function<Collider*(GameObject*)> make;
        std::function<void(Collider*)> apply;
        float before, after;  // distance to the near face, or -1 for no hit
    };
    auto boxOf = [](Collider* c) { return static_cast<BoxCollider*>(c); };
    const Case cases[] = {
        {"box size",
         [&](GameObject* o) {
             return box(o, {2, 2, 2});
         },
         [&](Collider* c) {
             boxOf(c)->size = {6, 2, 2};
         },
         9, 7},
        {"box centre",
         [&](GameObject* o) {
             return box(o, {2, 2, 2});
         },
         [&](Collider* c) {
             c->center = {-3, 0, 0};
         },
         9, 6},
        {"made a trigger",
         [&](GameObject* o) {
             return box(o, {2, 2, 2});
         },
         [&](Collider* c) { c->isTrigger = true; }, 9, -1},
        {"sphere radius", [&](GameObject* o) { return sphere(o, 1); },
         [&](Collider* c) { static_cast<SphereCollider*>(c)->radius = 2; }, 9, 8},
        {"capsule radius",
         [&](GameObject* o) {
             auto* k = o->addComponent<CapsuleCollider>();
             k->radius = 1;
             k->height = 4;
             return k;
         },
         [&](Collider* c) { static_cast<CapsuleCollider*>(c)->radius = 1.5f; }, 9, 8.5f},
        {"capsule axis",
         [&](GameObject* o) {
             auto* k = o->addComponent<CapsuleCollider>();
             k->radius = 1;
             k->height = 6;
             return k;
         },
         [&](Collider* c) { static_cast<CapsuleCollider*>(c)->direction = 0; }, 9, 7},
    };
    physics->queriesHitTriggers = false;  // so that a collider made a trigger is seen to be one
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        GameObject* o = object("thing", {10, 0, 0});
        Collider* c = k.make(o);
        step();
        RaycastHit hit;
        ASSERT_TRUE(physics->raycast({0, 0, 0}, {1, 0, 0}, 50, hit));
        EXPECT_NEAR(hit.distance, k.before, 0.05f);
        k.apply(c);
        step();
        const bool any = physics->raycast({0, 0, 0}, {1, 0, 0}, 50, hit);
        if (k.after < 0) {
            EXPECT_FALSE(any) << "hit at " << hit.distance;
        } else {
            ASSERT_TRUE(any);
            EXPECT_NEAR(hit.distance, k.after, 0.05f);
        }
        world.destroy(o);
        step();
    }
}

TEST_F(PhysicsFixture, FreezeHoldsEveryAxisAndReleaseLetsGo) {
    GameObject* crate = object("crate", {0, 10, 0});
    box(crate, {1, 1, 1});
    Rigidbody* rb = body(crate, false);
    rb->setAngularVelocity({0, 2, 0});
    step(10);
    ASSERT_LT(rb->velocity().y, -1.0f);

    rb->setFrozen(true);
    const Vec3 pos = crate->position();
    const Quat rot = crate->rotation();
    step(25);
    EXPECT_TRUE(rb->frozen());
    EXPECT_EQ(crate->position(), pos);
    const Quat now = crate->rotation();
    EXPECT_FLOAT_EQ(now.x, rot.x);
    EXPECT_FLOAT_EQ(now.y, rot.y);
    EXPECT_FLOAT_EQ(now.z, rot.z);
    EXPECT_FLOAT_EQ(now.w, rot.w);
    EXPECT_EQ(rb->velocity().length(), 0.0f);
    EXPECT_EQ(rb->angularVelocity().length(), 0.0f);

    rb->setFrozen(false);
    step(30);
    EXPECT_LT(crate->position().y, pos.y - 0.3f);
    EXPECT_LT(rb->velocity().y, -1.0f);
}

TEST_F(PhysicsFixture, ChildColliderBelongsToTheNearestBodyAbove) {
    ground();
    GameObject* cart = object("cart", {0, 2, 0});
    Rigidbody* rb = body(cart, false);
    GameObject* wheelBox = object("wheelbox", {0, 1.5f, 0}, cart);
    auto* col = box(wheelBox, {2, 1, 2});
    GameObject* rider = object("rider", {0, 3, 0}, cart);
    auto* riderCol = sphere(rider, 0.3f);
    Rigidbody* riderRb = body(rider, true);
    step(100);

    EXPECT_EQ(col->attachedRigidbody(), rb);
    EXPECT_EQ(riderCol->attachedRigidbody(), riderRb);
    // The child's box carries the cart: it rests with the box on the floor.
    EXPECT_NEAR(wheelBox->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(cart->position().y, 1.0f, 0.05f);
}

}  // namespace
}  // namespace sl::test
