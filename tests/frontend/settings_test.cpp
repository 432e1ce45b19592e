// The settings panel of the main menu: first-run defaults, the faces shown for stored values,
// and what each toggle stores and logs.

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "FrontendFixture.h"
#include "frontend/GameSettings.h"
#include "level/PrefKeys.h"
#include "platform/device/QualitySettings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace sl::test {
namespace {

// Opens the main menu and checks that its settings panel, the stored prefs and the devices they
// steer agree. Tests about stored values write the prefs before open(), so that the menu finds
// them as it starts; the frame after it lets the controller apply them. Toggle tests then open the
// dialog, click by control name and compare prefs, faces, log, sound channels and quality level.
// For sounds, music and shadows a stored 1 means off and 0 means on, the reverse of what one might
// expect.
class SettingsTest : public FrontendFixture {
protected:
    GameSettings& open() {
        load(kMainMenuScene);
        settings = &the<GameSettings>();
        return *settings;
    }
    void openDialog() { click("SettingBtn"); }
    int quality() const { return world.service<QualitySettings>()->qualityLevel(); }
    // Reads whether the audio source itself is enabled, not the face on the panel, so a face that
    // changes without its channel is caught. The effects play on source2 and the music on source1.
    bool effectsOn() const { return settings->sound->source2->enabled(); }
    bool musicOn() const { return settings->sound->source1->enabled(); }

    // Null until open(); effectsOn() and musicOn() read through it, so they may be called only
    // after that.
    GameSettings* settings = nullptr;
};

TEST_F(SettingsTest, FirstRunStoresTheFiveDefaults) {
    // Starts from a known level before the menu loads, so the checks at the end read the level the
    // menu applied.
    world.service<QualitySettings>()->setQualityLevel(0);
    open();
    frame();
    // describe() gives the stored value as text, so these lines check what was written and not
    // just what a reader falls back to.
    EXPECT_EQ(prefs->describe(PrefKeys::sounds), "0");
    EXPECT_EQ(prefs->describe(PrefKeys::music), "0");
    EXPECT_EQ(prefs->describe(PrefKeys::tiltsens), "1");
    EXPECT_EQ(prefs->getFloat(PrefKeys::tiltsens), 1.0f);
    EXPECT_EQ(prefs->describe(PrefKeys::transmission), "1");
    EXPECT_EQ(prefs->describe(PrefKeys::shadows), "0");
    EXPECT_EQ(settings->tiltslider->value(), 1.0f);
    EXPECT_EQ(quality(), GameSettings::kShadowsOnPreset);
    EXPECT_TRUE(world.service<QualitySettings>()->shadows());
}

// One set of prefs to start from. wantManual is given separately because transmission is not a
// plain on/off value: 1 shows Automatic, and the other values used here show Manual.
struct Stored {
    int sounds, music, shadows, transmission;
    float tilt;
    bool wantManual;
};

class StoredSettingsTest : public SettingsTest, public ::testing::WithParamInterface<Stored> {};

TEST_P(StoredSettingsTest, FacesFollowTheStoredValues) {
    const Stored& k = GetParam();
    // Written before the menu loads, so that it starts with these keys present and has no default
    // to fill in.
    prefs->setInt(PrefKeys::sounds, k.sounds);
    prefs->setInt(PrefKeys::music, k.music);
    prefs->setInt(PrefKeys::shadows, k.shadows);
    prefs->setInt(PrefKeys::transmission, k.transmission);
    prefs->setFloat(PrefKeys::tiltsens, k.tilt);
    open();
    frame();

    EXPECT_EQ(settings->soundActive->activeSelf(), k.sounds != 1);
    EXPECT_EQ(settings->soundInActive->activeSelf(), k.sounds == 1);
    EXPECT_EQ(effectsOn(), k.sounds != 1);
    EXPECT_EQ(settings->musicActive->activeSelf(), k.music != 1);
    EXPECT_EQ(settings->musicInActive->activeSelf(), k.music == 1);
    EXPECT_EQ(musicOn(), k.music != 1);
    EXPECT_EQ(settings->ShadowOn->activeSelf(), k.shadows != 1);
    EXPECT_EQ(settings->ShadowOff->activeSelf(), k.shadows == 1);
    EXPECT_EQ(quality(), k.shadows == 1 ? GameSettings::kShadowsOffPreset : GameSettings::kShadowsOnPreset);
    EXPECT_EQ(settings->Manual->activeSelf(), k.wantManual);
    EXPECT_EQ(settings->Automatic->activeSelf(), !k.wantManual);
    EXPECT_FLOAT_EQ(settings->tiltslider->value(), k.tilt);
    // Stored values are kept, not reset to the defaults.
    EXPECT_EQ(prefs->getInt(PrefKeys::transmission), k.transmission);
    EXPECT_FLOAT_EQ(prefs->getFloat(PrefKeys::tiltsens), k.tilt);
}

// The second and last rows use transmission 1 and 0, the third uses 3: values outside 1 and 2 must
// show Manual and stay stored as they are. The last two rows set sounds and music to opposite
// values, so a mix-up between the two would show.
INSTANTIATE_TEST_SUITE_P(Values, StoredSettingsTest,
                         ::testing::Values(Stored{1, 1, 1, 2, 2.5f, true}, Stored{0, 0, 0, 1, 0.5f, false},
                                           Stored{1, 0, 0, 3, 1.0f, true}, Stored{0, 1, 1, 0, 1.75f, true}));

// The faces are held as member pointers because the table is built before open(), while there is
// no GameSettings object to take them from.
struct Toggle {
    const char* op;
    const char* key;
    const char* logPrefix;
    ObjRef GameSettings::*onFace;
    ObjRef GameSettings::*offFace;
};

// A NaN on disk left tilt steering dead for good; it reads as not stored, so the menu puts the
// default back.
TEST_F(SettingsTest, ANonFiniteTiltSensitivityIsReplacedByTheDefault) {
    prefs->setFloat(PrefKeys::tiltsens, std::numeric_limits<float>::quiet_NaN());
    open();
    frame();
    EXPECT_EQ(prefs->getFloat(PrefKeys::tiltsens), 1.0f);
    EXPECT_EQ(prefs->describe(PrefKeys::tiltsens), "1");
}

TEST_F(SettingsTest, TogglesFlipStoreAndLogTheValueTheyFound) {
    const Toggle toggles[] = {
        {"soundNext", PrefKeys::sounds, "sound pref in fun: ", &GameSettings::soundActive,
         &GameSettings::soundInActive},
        {"MusicNext", PrefKeys::music, "music pref in fun: ", &GameSettings::musicActive, &GameSettings::musicInActive},
        {"ShadowNext", PrefKeys::shadows, "shadows pref in fun: ", &GameSettings::ShadowOn, &GameSettings::ShadowOff},
    };
    open();
    frame();
    openDialog();
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.op);
        // Two presses cover both directions: from the default 0 the first stores 1 and the second
        // goes back to 0.
        for (int press = 0; press < 2; ++press) {
            const int before = prefs->getInt(t.key);
            // Cleared before each press, so the count of one below belongs to this press alone.
            world.log().clearMemory();
            click(t.op);
            const int after = before == 1 ? 0 : 1;
            // The message carries the value from before the flip: a press that turns 0 into 1 logs
            // 0.
            EXPECT_EQ(world.log().count(t.logPrefix + std::to_string(before)), 1u);
            EXPECT_EQ(prefs->getInt(t.key), after);
            EXPECT_EQ((settings->*t.onFace)->activeSelf(), after == 0);
            EXPECT_EQ((settings->*t.offFace)->activeSelf(), after == 1);
        }
    }
}

TEST_F(SettingsTest, SoundAndMusicTogglesSwitchTheirChannels) {
    open();
    frame();
    openDialog();
    click("soundNext");
    EXPECT_FALSE(effectsOn());
    // Turning the effects off must leave the music channel alone.
    EXPECT_TRUE(musicOn());
    click("MusicNext");
    EXPECT_FALSE(musicOn());
    // Effects come back while music is still off, so neither toggle depends on the other's state.
    click("soundNext");
    EXPECT_TRUE(effectsOn());
}

TEST_F(SettingsTest, ShadowToggleSelectsTheQualityPreset) {
    open();
    frame();
    openDialog();
    // The first-run default has shadows on, so the first press turns them off and the second
    // restores the starting preset.
    click("ShadowNext");
    EXPECT_EQ(quality(), GameSettings::kShadowsOffPreset);
    EXPECT_FALSE(world.service<QualitySettings>()->shadows());
    click("ShadowNext");
    EXPECT_EQ(quality(), GameSettings::kShadowsOnPreset);
}

TEST_F(SettingsTest, TransmissionFollowsTheFaceOnShow) {
    struct Case {
        std::optional<int> stored;
        int afterFirst, afterSecond;
    };
    // The case without a stored value must run first, since later passes find the key left by
    // earlier ones. A press follows the face: a stored 3 shows Manual, so it goes to 1, and the
    // next press gives 2.
    for (Case k : {Case{std::nullopt, 2, 1}, Case{2, 1, 2}, Case{3, 1, 2}}) {
        SCOPED_TRACE(k.stored ? *k.stored : 0);
        if (k.stored) prefs->setInt(PrefKeys::transmission, *k.stored);
        open();
        frame();
        openDialog();
        // Read after the first frame, so in the case with nothing stored it holds the default the
        // menu has just written.
        const int shown = prefs->getInt(PrefKeys::transmission);
        world.log().clearMemory();
        click("TransmissionControl");
        EXPECT_EQ(world.log().count("trans pref in fun: " + std::to_string(shown)), 1u);
        EXPECT_EQ(prefs->getInt(PrefKeys::transmission), k.afterFirst);
        EXPECT_EQ(settings->Manual->activeSelf(), k.afterFirst == 2);
        click("TransmissionControl");
        EXPECT_EQ(prefs->getInt(PrefKeys::transmission), k.afterSecond);
        EXPECT_EQ(settings->Automatic->activeSelf(), k.afterSecond == 1);
    }
}

TEST_F(SettingsTest, TheSliderStoresTheTiltSensitivity) {
    open();
    frame();
    openDialog();
    // Set directly with no finger on the slider, so the value is stored at once and does not wait
    // for a drag to end.
    settings->tiltslider->setValue(2.25f);
    EXPECT_FLOAT_EQ(prefs->getFloat(PrefKeys::tiltsens), 2.25f);
}

// The slider's value stands beside it: the stored one when the panel opens, then as it moves.
TEST_F(SettingsTest, TheTiltSliderShowsItsValue) {
    prefs->setFloat(PrefKeys::tiltsens, 1.5f);
    open();
    frame();
    openDialog();
    // The label is a sibling of the slider, so it is looked up from their common parent.
    GameObject* shown = settings->tiltslider->gameObject().parent()->find("Value");
    ASSERT_NE(shown, nullptr);
    const Text* text = shown->getComponent<Text>();
    EXPECT_EQ(text->text, "1.50\u00d7");
    settings->tiltslider->setValue(0.25f);
    // The text changes within setValue(), with no frame in between, and keeps two decimals.
    EXPECT_EQ(text->text, "0.25\u00d7");
}

// Every drag event used to be a synced write: a drag now stores its value once, when it ends, or
// where it stopped if the menu goes away under the finger.
TEST_F(SettingsTest, ADragStoresTheTiltWhenItEnds) {
    for (bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go" : "scene left while held");
        // The first pass leaves its dragged value stored; putting 1 back lets the second pass tell
        // a new write from the old one.
        prefs->setFloat(PrefKeys::tiltsens, 1.0f);
        open();
        frame();
        openDialog();
        Slider& slider = *settings->tiltslider;
        const UiRect& rect = *slider.gameObject().getComponent<UiRect>();
        const Vec2 c = rect.screenCenter();
        float lo = 1e30f, hi = -1e30f;
        // Takes the extent from the smallest and largest x, so the order of the corners does not
        // matter.
        for (const Vec3& corner : rect.worldCorners()) {
            lo = std::min(lo, corner.x);
            hi = std::max(hi, corner.x);
        }
        const float half = (hi - lo) * 0.5f;
        // Lands 2 units inside the left edge so that the press hits the slider.
        input->pointerDown(0, {c.x - half + 2, c.y});
        frame();
        // Read after the press, because pressing the slider may itself have moved the value.
        float last = slider.value();
        for (int i = 1; i <= 20; ++i) {
            // Moves in 20 equal steps to about three quarters of the width. With half at 100, a
            // step is 7.5 and the finger goes from 98 left of the centre to 52 right of it.
            // Stopping short of the end leaves room for the value to change on each step.
            input->pointerMove(0, {c.x - half + 2 + float(i) * half * 1.5f / 20, c.y});
            frame();
            EXPECT_NE(slider.value(), last) << "the drag moves the slider";
            last = slider.value();
            EXPECT_EQ(prefs->getFloat(PrefKeys::tiltsens), 1.0f) << "nothing is stored during the drag";
        }
        if (letGo) {
            // Released where the last move ended, so the value to be stored is still the one in
            // last.
            input->pointerUp(0, {c.x - half + 2 + half * 1.5f, c.y});
            frame();
        } else {
            // Loads the menu anew with the finger still down. The slider reference and the
            // settings pointer belong to the old scene after this, so the check below uses only
            // the copied value.
            load(kMainMenuScene);
        }
        EXPECT_FLOAT_EQ(prefs->getFloat(PrefKeys::tiltsens), last);
        // Lifts the finger only after the check, so the stored value must have come from leaving
        // the scene and not from this release.
        if (!letGo) input->pointerUp(0, c);
        frame();
    }
}

}  // namespace
}  // namespace sl::test
