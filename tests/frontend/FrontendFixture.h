#pragma once
// A headless world that plays the shipped front-end scenes, with helpers to press their buttons
// through the interface as a player would.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/AdsManager.h"
#include "driving/SoundManager.h"
#include "level/SceneIndex.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/audio/AudioChannel.h"
#include "platform/core/Binding.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/device/InputState.h"
#include "platform/device/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace sl::test {

class FrontendFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    // With the options given, e.g. the game's keyboard map for a test of the keys in the menus.
    explicit FrontendFixture(ServiceOptions options = {}) {
        installServices(world, std::move(options));
        prefs = world.service<Preferences>();
        input = world.service<InputState>();
        net = world.service<SimulatedAdNetwork>();
        world.service<Reachability>()->setOverride(NetworkReachability::ViaLocalNetwork);
        // The level scenes are not under test here: arriving at their build index is what counts.
        SceneRegistry::add(kDayLevelScene, kShippedSceneNames[kDayLevelScene], [](World&) {});
        SceneRegistry::add(kNightLevelScene, kShippedSceneNames[kNightLevelScene], [](World&) {});
    }

    // The scene, built, before its first frame: preferences and fields set now are what its
    // first-frame calls read.
    void load(int index) { world.loadSceneNow(index); }

    void frame(double dt = kFrame) { world.runFrame(dt); }
    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    void runFor(double seconds) { frames(int(seconds / kFrame + 0.5)); }

    template <class T>
    T& the() {
        T* c = world.findComponent<T>(true);
        EXPECT_NE(c, nullptr);
        return *c;
    }

    // The first active button bound to the operation (with that argument, if given).
    GameObject* control(std::string_view op, std::optional<int> arg = std::nullopt) {
        for (Button* b : world.findComponents<Button>())
            for (const BindingList* list : {&b->onPress, &b->onClick})
                for (const Binding& binding : list->bindings()) {
                    if (binding.operation != op) continue;
                    if (arg && (!std::holds_alternative<int>(binding.arg) || std::get<int>(binding.arg) != *arg))
                        continue;
                    return &b->gameObject();
                }
        ADD_FAILURE() << "no active button bound to " << op;
        return nullptr;
    }

    // Pointer down and up over the target's centre, a frame each, as a finger would; the press
    // must reach the target, not something drawn over it.
    void click(GameObject* target) {
        ASSERT_NE(target, nullptr);
        PressCheck check = world.service<UiSystem>()->checkPress(target);
        ASSERT_TRUE(check.ok) << target->path() << ": " << check.reason;
        const Vec2 at = target->getComponent<UiRect>()->screenCenter();
        input->pointerDown(0, at);
        frame();
        input->pointerUp(0, at);
        frame();
    }
    void click(std::string_view op, std::optional<int> arg = std::nullopt) { click(control(op, arg)); }

    void tapKey(const char* name) {
        input->setKey(name, true);
        frame();
        input->setKey(name, false);
        frame();
    }

    // Swaps the scene's click clip for one long enough to count every click still sounding.
    AudioChannel& countClicks(SoundManager& sound) {
        sound.buttonclick = AudioClip::make("click", std::vector<float>(AudioClip::kSampleRate * 60, 0.1f));
        return *sound.source2;
    }

    AdsManager& ads() {
        AdsManager* a = AdsManager::instance(world);
        EXPECT_NE(a, nullptr);
        return *a;
    }

    // A rewarded video loaded and ready to show.
    void rewardedReady() {
        ads().RequestRewardedVideo();
        net->makeReady(ads().applovin_RewardedVideo_Id);
        ASSERT_TRUE(ads().CheckRewardedVideoIsAvailable());
    }

    World world;
    Preferences* prefs = nullptr;
    InputState* input = nullptr;
    SimulatedAdNetwork* net = nullptr;
};

}  // namespace sl::test
