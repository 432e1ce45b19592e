// The four buses as the level builds them: each built to the catalogue's one size (the physics
// body, the drawn body, the wheels on the physics' axles, and traffic's picture of the player),
// with seats inside the body on the deck the figures step up to and out of the door openings, and
// door leaves that open off their opening without passing the bus's ends or swinging out over the
// kerb.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelSceneFixture.h"
#include "content/BusCatalogue.h"
#include "content/BusPrefab.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/movers/TrafficSpawner.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/visual/MeshRenderer.h"

namespace sl::test {
namespace {

using buses::kBusSize;

struct Span {
    float lo, hi;
    float out;  // how far out of the centre line it reaches, either side
    float overlap(Span o) const { return std::max(0.0f, std::min(hi, o.hi) - std::max(lo, o.lo)); }
    float length() const { return hi - lo; }
};

class BusBuild : public LevelSceneFixture {
protected:
    GameObject* busAt(int i) const { return world.findPath("Vehicles/Bus" + std::to_string(i)); }

    // How far a drawn part reaches along the bus, in bus space.
    static Span along(const GameObject& bus, const GameObject& part) {
        const auto* m = part.getComponent<MeshRenderer>();
        Vec3 lo, hi;
        m->vertexBox(lo, hi);
        Span s{1e9f, -1e9f, 0};
        for (float x : {lo.x, hi.x})
            for (float z : {lo.z, hi.z}) {
                const Vec3 p = bus.inverseTransformPoint(part.transformPoint({x, lo.y, z}));
                s = {std::min(s.lo, p.z), std::max(s.hi, p.z), std::max(s.out, std::abs(p.x))};
            }
        return s;
    }
};

TEST_F(BusBuild, EveryBusIsBuiltToTheCatalogueSize) {
    load(kDayLevelScene, 0);
    frame();
    for (int i = 0; i < buses::kBusCount; ++i) {
        SCOPED_TRACE(buses::kBuses[size_t(i)].name);
        GameObject* bus = busAt(i);
        ASSERT_NE(bus, nullptr);
        const BoxCollider* solid = nullptr;
        for (const BoxCollider* c : bus->getComponents<BoxCollider>())
            if (!c->isTrigger) solid = c;
        ASSERT_NE(solid, nullptr);
        EXPECT_FLOAT_EQ(solid->size.x, kBusSize.width);
        EXPECT_FLOAT_EQ(solid->size.y, buses::kBuses[size_t(i)].roof - kBusSize.floor);
        EXPECT_FLOAT_EQ(solid->size.z, kBusSize.length);
        const auto* physics = bus->getComponent<VehiclePhysics>();
        EXPECT_FLOAT_EQ(physics->frontAxle, kBusSize.frontAxle);
        EXPECT_FLOAT_EQ(physics->rearAxle, kBusSize.rearAxle);
        EXPECT_FLOAT_EQ(physics->wheelRadius, kBusSize.wheelRadius);

        // The drawn body is the physics body's length, the bumpers standing a little proud.
        GameObject* model = bus->find("Model");
        const Span body = along(*bus, *model->find("Body"));
        EXPECT_GE(body.hi - body.lo, kBusSize.length);
        EXPECT_LE(body.hi - body.lo, kBusSize.length + 0.35f);
        int wheels = 0;
        for (const GameObject* c : model->children()) {
            if (c->name() != "Wheel") continue;
            ++wheels;
            const Vec3 at = c->localPosition();
            EXPECT_TRUE(at.z == kBusSize.frontAxle || at.z == kBusSize.rearAxle) << "a wheel off the axles at " << at.z;
            EXPECT_FLOAT_EQ(at.y, kBusSize.wheelRadius);
        }
        EXPECT_EQ(wheels, 4);
    }
    const auto* spawner = world.findComponent<TrafficSpawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_FLOAT_EQ(spawner->playerLength, kBusSize.length);
    EXPECT_FLOAT_EQ(spawner->playerWidth, kBusSize.width);
}

TEST_F(BusBuild, SeatsStandOnTheDeckInsideTheBodyApartAndOutOfTheDoorways) {
    load(kDayLevelScene, 0);
    frame();
    float cityDeck = 0, coachDeck = 0;
    for (int i = 0; i < buses::kBusCount; ++i) {
        const buses::BusType& type = buses::kBuses[size_t(i)];
        SCOPED_TRACE(type.name);
        GameObject* bus = busAt(i);
        ASSERT_NE(bus, nullptr);
        const BoardingPoints points = boardingPoints(*bus);
        ASSERT_FALSE(points.seats.empty());
        ASSERT_EQ(points.seats.size(), points.aisle.size());
        const float deck = points.doorInside->localPosition().y;
        const bool coach = type.shape == buses::BusBody::Coach || type.shape == buses::BusBody::HighDeck;
        (coach ? coachDeck : cityDeck) = deck;

        std::vector<Span> doorways;
        for (const GameObject* leaf : bus->find("Doors")->children()) doorways.push_back(along(*bus, *leaf));
        for (size_t s = 0; s < points.seats.size(); ++s) {
            SCOPED_TRACE("seat " + std::to_string(s));
            const Vec3 p = points.seats[s]->localPosition();
            EXPECT_FLOAT_EQ(p.y, deck) << "a figure would sit in the air or in the floor";
            EXPECT_LT(std::abs(p.x), kBusSize.width * 0.5f - 0.25f);
            EXPECT_LT(std::abs(p.z), kBusSize.length * 0.5f - 0.4f);
            const Vec3 a = points.aisle[s]->localPosition();
            EXPECT_FLOAT_EQ(a.z, p.z) << "the aisle point is not beside its seat";
            EXPECT_LT(std::abs(a.x), 0.1f);
            // A seat's cushion reaches 0.25 m either way; none stands in a door opening.
            if (p.x > 0) {
                for (Span d : doorways)
                    EXPECT_EQ(d.overlap({p.z - 0.25f, p.z + 0.25f, 0}), 0.0f) << "a seat in the doorway";
            }
            for (size_t o = 0; o < s; ++o)
                EXPECT_GT(distance(p, points.seats[o]->localPosition()), 0.4f)
                    << "seats " << o << " and " << s << " overlap";
        }
    }
    EXPECT_GT(coachDeck, cityDeck + 0.4f) << "the coaches' deck is no higher than the city buses' floor";
}

TEST_F(BusBuild, DoorLeavesOpenOffTheirOpeningWithinTheBody) {
    for (int i = 0; i < buses::kBusCount; ++i) {
        SCOPED_TRACE(buses::kBuses[size_t(i)].name);
        load(kDayLevelScene, 0, i);
        frame();
        GameObject* b = bus();
        ASSERT_NE(b, nullptr);
        const std::vector<GameObject*> leaves = b->find("Doors")->children();
        ASSERT_FALSE(leaves.empty());
        // The opening of each door: the span its shut leaves cover ("FrontDoor" and "FrontDoor2").
        auto doorOf = [](const GameObject* leaf) { return leaf->name().substr(0, leaf->name().find('2')); };
        std::vector<std::pair<std::string, Span>> openings;
        std::vector<Span> shut;
        for (const GameObject* leaf : leaves) {
            const Span s = along(*b, *leaf);
            shut.push_back(s);
            auto it = std::find_if(openings.begin(), openings.end(), [&](auto& o) { return o.first == doorOf(leaf); });
            if (it == openings.end())
                openings.push_back({doorOf(leaf), s});
            else
                it->second = {std::min(it->second.lo, s.lo), std::max(it->second.hi, s.hi), 0};
        }
        for (GameObject* leaf : leaves) {
            auto* anim = leaf->getComponent<Animator>();
            anim->setBool("doorclose", false);
            anim->setBool("dooropen", true);
        }
        frames(60);
        for (size_t l = 0; l < leaves.size(); ++l) {
            SCOPED_TRACE(leaves[l]->name());
            const Span open = along(*b, *leaves[l]);
            EXPECT_GE(open.lo, -kBusSize.length * 0.5f);
            EXPECT_LE(open.hi, kBusSize.length * 0.5f);
            // Into the bus or close along its side, never swung out over the kerb.
            EXPECT_LT(open.out, kBusSize.width * 0.5f + 0.25f);
            for (auto& [name, opening] : openings) {
                if (name == doorOf(leaves[l])) {
                    EXPECT_LT(open.overlap(opening), 0.25f * shut[l].length()) << "the leaf still blocks its door";
                }
            }
        }
    }
}

}  // namespace
}  // namespace sl::test
