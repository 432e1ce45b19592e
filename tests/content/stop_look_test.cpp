// What a level shows of its candidate stops: the two it drew have their bay painted, lit by
// night, and a shelter that a bus meets as a solid; every other stop is plain kerb, with nothing
// on the road or the sidewalk that would invite a driver to pull in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelSceneFixture.h"
#include "content/LevelScene.h"
#include "content/MapLayout.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/PointLight.h"

namespace sl::test {
namespace {

class StopLook : public LevelSceneFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        load(GetParam(), 1);
        frames(2);
    }
    // Every candidate stop of the map, drawn or not, by name.
    std::vector<GameObject*> candidates() const {
        std::vector<GameObject*> out;
        for (const MapStop& s : levelMap().stops) {
            GameObject* stop = stopContainer()->find(s.name);
            if (!stop)
                for (GameObject* r : world.roots())
                    if (r->name() == s.name) stop = r;
            EXPECT_NE(stop, nullptr) << s.name;
            if (stop) out.push_back(stop);
        }
        return out;
    }
    // Solid colliders switched on within `radius` metres of a point on the ground.
    int solidsNear(Vec3 p, float radius) const {
        int n = 0;
        for (const BoxCollider* c : world.findComponents<BoxCollider>()) {
            if (c->isTrigger) continue;
            Vec3 d = c->gameObject().position() - p;
            d.y = 0;
            if (d.length() < radius) ++n;
        }
        return n;
    }
};

TEST_P(StopLook, OnlyTheDrawnStopsShowABayAndAShelter) {
    const bool night = GetParam() == kNightLevelScene;
    int drawn = 0;
    for (GameObject* stop : candidates()) {
        SCOPED_TRACE(stop->name());
        GameObject* shelter = stop->find("Shelter");
        GameObject* bay = stop->find("Bay");
        ASSERT_NE(shelter, nullptr);
        ASSERT_NE(bay, nullptr);
        GameObject* sign = shelter->find("SignSolid");
        ASSERT_NE(sign, nullptr);
        // Where the shelter and the sign stand, whoever builds them.
        const int solids = solidsNear(shelter->position(), 0.6f) + solidsNear(sign->position(), 0.6f);
        if (!stop->activeInHierarchy()) {
            // Plain kerb: no shelter, no sign, nothing solid where they would stand.
            EXPECT_EQ(solids, 0);
            continue;
        }
        ++drawn;
        EXPECT_EQ(solids, 2) << "the shelter and the sign are solid, once each";
        GameObject* look = shelter->find("Look");
        ASSERT_NE(look, nullptr);
        EXPECT_TRUE(look->activeInHierarchy());
        GameObject* paint = bay->find("Paint");
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(paint->getComponent<MeshRenderer>()->emissive, night) << "the bay's paint is lit by night";
        EXPECT_EQ(bay->getComponentInChildren<PointLight>() != nullptr, night) << "a light over the bay by night";
    }
    EXPECT_EQ(drawn, 2);
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, StopLook, ::testing::Values(kDayLevelScene, kNightLevelScene));

}  // namespace
}  // namespace sl::test
