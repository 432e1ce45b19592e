// Animator flags with their poses, and one-clip animations.

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/SimpleAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sl {
namespace {

// Runs a World frame by frame and reads object transforms to check two kinds of movement: poses
// switched by named flags and single clips that are played. In both, the offsets add to the
// placement the object had at rest, and the object goes back there when a flag is cleared or a
// clip is stopped. The fixtures place the object, add the component and run one frame before a
// test touches it.
constexpr double kFrame = 1.0 / 60.0;

class AnimTest : public ::testing::Test {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(kFrame);
    }
    // Folds angles above 180 to negative ones, so 280 reads as -80 and a swing from 10 to -80 can
    // be compared without a jump at 0.
    float yaw(const GameObject* o) const {
        const float y = o->localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    World world;
};

TEST_F(AnimTest, FlagsAreIndependentAndReadFalseUntilSet) {
    auto* a = world.createObject("Figure")->addComponent<Animator>();
    EXPECT_FALSE(a->getBool("iswalk"));
    EXPECT_FALSE(a->hasParameter("iswalk"));

    a->addParameter("isidle", true);
    a->setBool("iswalk", true);
    a->setBool("issit", false);
    struct Expect {
        const char* flag;
        bool value;
    };
    for (const Expect& e : {Expect{"isidle", true}, Expect{"iswalk", true}, Expect{"issit", false},
                            Expect{"isstand", false}, Expect{"IsWalk", false}}) {
        SCOPED_TRACE(e.flag);
        EXPECT_EQ(a->getBool(e.flag), e.value);
    }
    a->setBool("iswalk", false);
    EXPECT_FALSE(a->getBool("iswalk"));
    EXPECT_TRUE(a->getBool("isidle"));
    // The three are isidle, iswalk and issit. Asking for isstand or IsWalk added nothing, and the
    // latter read false because case counts.
    EXPECT_EQ(a->parameters().size(), 3u) << "setting a flag again must not add a second one";
}

class DoorLeafTest : public AnimTest {
protected:
    DoorLeafTest() {
        leaf = world.createObject("Leaf");
        leaf->setLocalPosition({1, 0, 2});
        leaf->setLocalEulerAngles({0, 10, 0});
        anim = leaf->addComponent<Animator>();
        // Half a second is 30 frames: 10 frames stop in mid-swing, 40 are past the end. Fully open
        // means yaw 10 - 90 = -80 and z 2 + 0.2 = 2.2.
        anim->blendTime = 0.5f;
        anim->addPose("dooropen", {0, 0, 0.2f}, {0, -90, 0});
        frames(1);
    }
    GameObject* leaf = nullptr;
    Animator* anim = nullptr;
};

TEST_F(DoorLeafTest, OpensWhileTheFlagIsSetAndSwingsBackWhenClosed) {
    anim->setBool("doorclose", false);
    anim->setBool("dooropen", true);
    frames(10);
    EXPECT_LT(yaw(leaf), 10.0f);
    EXPECT_GT(yaw(leaf), -80.0f) << "the leaf swings, it does not jump";
    frames(30);
    EXPECT_NEAR(yaw(leaf), -80.0f, 0.01f);
    EXPECT_NEAR(leaf->localPosition().z, 2.2f, 1e-4f);

    // Clearing dooropen is what closes the leaf; doorclose has no pose here.
    anim->setBool("dooropen", false);
    anim->setBool("doorclose", true);
    frames(40);
    EXPECT_NEAR(yaw(leaf), 10.0f, 0.01f);
    EXPECT_NEAR(leaf->localPosition().z, 2.0f, 1e-4f);
}

TEST_F(DoorLeafTest, HoldsStillWhileTheGameIsPausedAndAtRest) {
    world.setTimeScale(0);
    anim->setBool("dooropen", true);
    const uint32_t before = leaf->transformVersion();
    frames(30);
    EXPECT_EQ(leaf->transformVersion(), before);

    world.setTimeScale(1);
    // The flag is cleared before a frame runs at normal speed, so the blend never began. Comparing
    // versions, not positions, would also reveal a write of unchanged values.
    anim->setBool("dooropen", false);
    frames(30);
    EXPECT_EQ(leaf->transformVersion(), before) << "an animator at rest must not rewrite the transform";
}

TEST_F(AnimTest, TheLastAddedPoseWinsWhenSeveralFlagsAreSet) {
    GameObject* body = world.createObject("Body");
    auto* a = world.createObject("Figure")->addComponent<Animator>();
    a->target = body;
    // No blend time, so a pose applies in full within the two frames. With both flags set y is
    // -0.5, not the sum of -0.4.
    a->blendTime = 0;
    a->addPose("iswalk", {0, 0.1f, 0}, {});
    a->addPose("issit", {0, -0.5f, 0}, {});
    a->setBool("iswalk", true);
    a->setBool("issit", true);
    frames(2);
    EXPECT_FLOAT_EQ(body->localPosition().y, -0.5f);
    a->setBool("issit", false);
    frames(2);
    EXPECT_FLOAT_EQ(body->localPosition().y, 0.1f);
    EXPECT_EQ(a->gameObject().localPosition(), Vec3{}) << "only the target moves";
}

class SimpleAnimationTest : public AnimTest {
protected:
    SimpleAnimationTest() {
        coin = world.createObject("dollar");
        coin->setLocalPosition({0, 1, 0});
        anim = coin->addComponent<SimpleAnimation>();
        // The clip lasts 0.5 s, or 30 frames, and takes the coin from y 1 to 1 + 2 = 3 while its
        // scale goes from 1 to 0.
        anim->clip = {"CoinUp", 0.5f, false, {0, 2, 0}, {0, 180, 0}, 1.0f, 0.0f};
        frames(1);
    }
    GameObject* coin = nullptr;
    SimpleAnimation* anim = nullptr;
};

TEST_F(SimpleAnimationTest, PlaysOnceThenReturnsToRestOrHoldsItsLastPose) {
    for (bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "hold" : "rewind");
        anim->holdLastPose = hold;
        anim->play();
        EXPECT_TRUE(anim->isPlaying());
        // 15 frames are half the clip; 20 more make 35, past its end.
        frames(15);
        EXPECT_TRUE(anim->isPlaying());
        EXPECT_GT(coin->localPosition().y, 1.0f);
        frames(20);
        EXPECT_FALSE(anim->isPlaying());
        EXPECT_NEAR(coin->localPosition().y, hold ? 3.0f : 1.0f, 1e-4f);
        EXPECT_NEAR(coin->localScale().x, hold ? 0.0f : 1.0f, 1e-4f);
        anim->stop();
        EXPECT_NEAR(coin->localPosition().y, 1.0f, 1e-4f) << "stop goes back to the rest placement";
    }
}

TEST_F(SimpleAnimationTest, PlayRestartsAndALoopNeverEnds) {
    anim->play();
    frames(20);
    anim->play();
    // No frame has run since play, so the rewind of both time and placement happens in the call
    // itself.
    EXPECT_FLOAT_EQ(anim->elapsed(), 0.0f);
    EXPECT_NEAR(coin->localPosition().y, 1.0f, 1e-4f);

    anim->clip.loop = true;
    // 120 frames are 2 s, four lengths of the clip.
    frames(120);
    EXPECT_TRUE(anim->isPlaying());
}

TEST_F(SimpleAnimationTest, DisablingStopsItWhereItIs) {
    anim->play();
    frames(10);
    // Disabling, unlike stop, leaves the coin in mid-flight, and enabling neither resumes nor
    // rewinds it.
    anim->setEnabled(false);
    EXPECT_FALSE(anim->isPlaying());
    const Vec3 at = coin->localPosition();
    anim->setEnabled(true);
    frames(10);
    EXPECT_EQ(coin->localPosition(), at);
}

}  // namespace
}  // namespace sl
