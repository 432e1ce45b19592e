// The signal lamps' halos: by night every lamp of every signal head, over the road and on the
// pole, has one that shines in the lamp's own colour and goes out with it; by day there are none.

#include <gtest/gtest.h>

#include "LevelSceneFixture.h"
#include "level/SceneIndex.h"
#include "platform/core/GameObject.h"
#include "platform/visual/MeshRenderer.h"
#include "traffic/SignalHead.h"

namespace sl::test {
namespace {

class NightGlow : public LevelSceneFixture {
protected:
    // The halos of one lamp (the lamp's own and its twin's on the pole).
    static std::vector<const GameObject*> halos(const GameObject& lamp) {
        std::vector<const GameObject*> out;
        if (const GameObject* h = lamp.find("Halo")) out.push_back(h);
        if (const GameObject* twin = lamp.find("Pole lamp"))
            if (const GameObject* h = twin->find("Halo")) out.push_back(h);
        return out;
    }
};

TEST_F(NightGlow, EverySignalLampGlowsByNightOnly) {
    for (int scene : {kDayLevelScene, kNightLevelScene}) {
        SCOPED_TRACE(scene);
        load(scene, 1);
        frames(2);
        const bool night = scene == kNightLevelScene;
        const auto heads = world.findComponents<SignalHead>(true);
        ASSERT_FALSE(heads.empty());
        for (const SignalHead* head : heads) {
            const GameObject& h = head->gameObject();
            ASSERT_GE(h.childCount(), 3u);
            for (size_t k = 0; k < 3; ++k) {
                const GameObject& lamp = *h.child(k);
                const auto found = halos(lamp);
                ASSERT_EQ(found.size(), night ? 2u : 0u) << lamp.name();
                const auto* face = lamp.getComponent<MeshRenderer>();
                for (const GameObject* halo : found) {
                    const auto* m = halo->getComponent<MeshRenderer>();
                    ASSERT_NE(m, nullptr);
                    EXPECT_TRUE(m->emissive);
                    EXPECT_FALSE(m->castShadows);
                    EXPECT_LT(m->color.a, 1.0f) << "drawn blended";
                    EXPECT_FLOAT_EQ(m->color.r, face->color.r);
                    EXPECT_FLOAT_EQ(m->color.g, face->color.g);
                    // Lit exactly while its lamp is.
                    EXPECT_TRUE(halo->activeSelf());
                    EXPECT_EQ(halo->activeInHierarchy(), lamp.activeInHierarchy());
                }
            }
        }
    }
}

}  // namespace
}  // namespace sl::test
