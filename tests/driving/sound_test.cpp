/*
 * Exercises the sound manager on two audio channels, one for music and one for effects, and reads
 * back what they play. Two stored settings control it, with 0 meaning on and 1 meaning off. They
 * are applied to the channels on the first frame and consulted again at each play, so a channel
 * can be enabled while its setting is off. One-shots are counted while they still sound, which is
 * why the test clips last 30 s.
 */
#include <functional>
#include <vector>

#include "DrivingFixture.h"
#include "driving/GameControler.h"
#include "driving/SoundManager.h"
#include "level/PrefKeys.h"
#include "platform/audio/AudioChannel.h"

namespace sl::test {
namespace {

// Long enough to be still sounding at the end of any test.
ClipRef clip(const char* name) { return AudioClip::make(name, std::vector<float>(AudioClip::kSampleRate * 30, 0.25f)); }

class SoundTest : public DrivingFixture {
protected:
    // The channels and clips are assigned before any test runs a frame, because the manager works
    // on its channels in the first one. Source1 is the music channel and source2 the effects
    // channel, and the checks rely on that pairing.
    SoundTest() {
        GameObject* o = make("Sound");
        music = make("music", o)->addComponent<AudioChannel>();
        effects = make("effects", o)->addComponent<AudioChannel>();
        sound = o->addComponent<SoundManager>();
        sound->source1 = music;
        sound->source2 = effects;
        sound->buttonclick = clip("click");
        sound->HornSoundclip = clip("horn");
        sound->blinksound = clip("tick");
        sound->doorSound = clip("door");
        sound->busdoorOpen = clip("dooropen");
        sound->radiosounds = {clip("radio0"), clip("radio1"), clip("radio2")};
    }

    AudioChannel* music = nullptr;
    AudioChannel* effects = nullptr;
    SoundManager* sound = nullptr;
};

struct OneShot {
    const char* name;
    std::function<void(SoundManager&)> play;
};

TEST_F(SoundTest, EffectOneShotsFollowTheSoundsSettingAtEveryPlay) {
    const std::vector<OneShot> effectsList = {
        {"ButtonClickSound", [](SoundManager& s) { s.ButtonClickSound(); }},
        {"signalBlinkSounds", [](SoundManager& s) { s.signalBlinkSounds(); }},
        {"BusDoorSound", [](SoundManager& s) { s.BusDoorSound(); }},
        {"BusDoorOpenSound", [](SoundManager& s) { s.BusDoorOpenSound(false); }},
    };
    // Only the first entry starts without a stored value. Later ones start from the 0 left by the
    // pass before, which also means on.
    for (const auto& e : effectsList) {
        SCOPED_TRACE(e.name);
        effects->stop();
        e.play(*sound);  // no stored value: on
        EXPECT_EQ(effects->oneShotsPlaying(), 1u);
        // The count stays at 1 with the setting off and reaches 2 once it is on again, because the
        // first one-shot is still sounding.
        prefs->setInt(PrefKeys::sounds, 1);
        e.play(*sound);
        EXPECT_EQ(effects->oneShotsPlaying(), 1u);
        prefs->setInt(PrefKeys::sounds, 0);
        e.play(*sound);
        EXPECT_EQ(effects->oneShotsPlaying(), 2u);
        EXPECT_EQ(music->oneShotsPlaying(), 0u);
    }
}

TEST_F(SoundTest, SoundsOffStaysSilentOnAReenabledChannel) {
    // The first frame disables the effects channel because the setting is off. Enabling it by hand
    // then removes that barrier, so silence can only come from the play methods checking the
    // setting themselves.
    prefs->setInt(PrefKeys::sounds, 1);
    frame();
    EXPECT_FALSE(effects->enabled());
    sound->PauseSound(true);
    ASSERT_TRUE(effects->isActiveAndEnabled());
    sound->ButtonClickSound();
    sound->HornSound();
    sound->signalBlinkSounds();
    sound->BusDoorSound();
    EXPECT_FALSE(effects->isSounding());
}

TEST_F(SoundTest, FirstFrameLogsTheSettingsAndSilencesTheChannelsThatAreOff) {
    struct Row {
        int sounds, music;
        bool effectsOn, musicOn;
    };
    // The two mixed rows show that each setting affects its own channel and not the other.
    for (Row r : std::vector<Row>{{0, 0, true, true}, {1, 0, false, true}, {0, 1, true, false}, {1, 1, false, false}}) {
        SCOPED_TRACE(testing::Message() << "sounds " << r.sounds << " music " << r.music);
        // The settings are applied and logged on the first frame, so each row needs its own world,
        // with preferences and channels in place before that frame runs.
        World w;
        installServices(w);
        w.service<Preferences>()->setInt(PrefKeys::sounds, r.sounds);
        w.service<Preferences>()->setInt(PrefKeys::music, r.music);
        GameObject* o = w.createObject("Sound");
        auto* m = w.createObject("m", o)->addComponent<AudioChannel>();
        auto* e = w.createObject("e", o)->addComponent<AudioChannel>();
        auto* s = o->addComponent<SoundManager>();
        s->source1 = m;
        s->source2 = e;
        w.runFrame(1.0 / 60);
        EXPECT_EQ(e->enabled(), r.effectsOn);
        EXPECT_EQ(m->enabled(), r.musicOn);
        EXPECT_EQ(w.log().count("sounds in soundmanager : " + std::to_string(r.sounds)), 1u);
        EXPECT_EQ(w.log().count("music in soundmanager : " + std::to_string(r.music)), 1u);
    }
}

TEST_F(SoundTest, RadioCyclesThroughThreeClipsWithOneSilentPressBetweenRounds) {
    const struct {
        const char* playing;
        // The counter is the index of the next clip. Presses take it from 0 to 3 while playing
        // radio0, radio1 and radio2; at 3 a press only sets it back to 0 and leaves radio2
        // playing, and the fifth press starts again with radio0.
        int countAfter;
    } presses[] = {{"radio0", 1}, {"radio1", 2}, {"radio2", 3}, {"radio2", 0}, {"radio0", 1}};
    for (const auto& p : presses) {
        sound->RadioSounds();
        ASSERT_TRUE(music->clip());
        EXPECT_EQ(music->clip()->name(), p.playing);
        EXPECT_TRUE(music->isPlaying());
        EXPECT_EQ(field(*sound, "count"), std::to_string(p.countAfter));
    }
}

TEST_F(SoundTest, RadioWithMusicOffNeitherPlaysNorMovesTheCounter) {
    sound->RadioSounds();
    prefs->setInt(PrefKeys::music, 1);
    // Radio0 is still playing from the first press, so it is stopped to make any new playback
    // visible.
    music->stop();
    sound->RadioSounds();
    sound->RadioSounds();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(field(*sound, "count"), "1");
    prefs->setInt(PrefKeys::music, 0);
    sound->RadioSounds();
    // The counter stayed at 1 through both ignored presses, so the radio goes on with the second
    // clip.
    EXPECT_EQ(music->clip()->name(), "radio1");
}

TEST_F(SoundTest, HornPlaysAndItsReleaseStopsTheEffectsChannelEvenWhenNothingPlays) {
    sound->HornSound();
    EXPECT_EQ(effects->clip(), sound->HornSoundclip);
    EXPECT_TRUE(effects->isPlaying());
    sound->HornSoundoff();
    EXPECT_FALSE(effects->isSounding());

    // The channel now holds another clip and a click is sounding. Releasing the horn still puts
    // the horn clip back and silences the channel, one-shots included.
    effects->setClip(sound->doorSound);
    sound->ButtonClickSound();
    sound->HornSoundoff();
    EXPECT_EQ(effects->clip(), sound->HornSoundclip);
    EXPECT_FALSE(effects->isSounding());
}

// For all three methods true enables and false disables, whatever their names suggest. The first
// two act on one channel each, pauseSounds on both.
TEST_F(SoundTest, ChannelSwitchesEnableOnTrue) {
    sound->PauseSound(false);
    sound->PauseMusic(false);
    EXPECT_FALSE(effects->enabled());
    EXPECT_FALSE(music->enabled());
    sound->pauseSounds(true);
    EXPECT_TRUE(effects->enabled());
    EXPECT_TRUE(music->enabled());
    sound->PauseMusic(false);
    EXPECT_TRUE(effects->enabled());
    EXPECT_FALSE(music->enabled());
}

TEST_F(SoundTest, DoorOpeningSoundListensToTheBusDoorEventOnlyWhileActive) {
    GameControler::BusDoorEvent.raise(true);
    EXPECT_EQ(effects->oneShotsPlaying(), 1u);
    effects->stop();
    // Disabling the manager must end its reaction to the event and enabling must restore it. The
    // raised value makes no difference: true and false both give a sound.
    sound->setEnabled(false);
    GameControler::BusDoorEvent.raise(true);
    EXPECT_EQ(effects->oneShotsPlaying(), 0u);
    sound->setEnabled(true);
    GameControler::BusDoorEvent.raise(false);
    EXPECT_EQ(effects->oneShotsPlaying(), 1u);
}

}  // namespace
}  // namespace sl::test
