// Audio channels and the mixer, headless: the silent backend keeps real time, so whether a clip
// is still playing can be asked frame by frame.

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sl {
namespace {

// Expected frame counts in these tests follow from this step: a clip of 1.0 s lasts 60 frames, one
// of 0.1 s lasts 6.
constexpr double kFrame = 1.0 / 60.0;

// A clip of one constant level, so a mixed sample tells which voices are sounding.
ClipRef level(const char* name, float value, double seconds) {
    // The cast drops any fraction of a sample, so a clip is never longer than asked for.
    return AudioClip::make(name, std::vector<float>(size_t(seconds * AudioClip::kSampleRate), value));
}

// Each test gets its own world with a mixer already installed and one channel on an object called
// Speaker. Tests drive time through world.runFrame and read the result either from the channel's
// state or from a sample mixed on demand.
class AudioChannelTest : public ::testing::Test {
protected:
    AudioChannelTest() {
        mixer = AudioMixer::install(world, std::make_unique<SilentAudioBackend>());
        object = world.createObject("Speaker");
        channel = object->addComponent<AudioChannel>();
    }
    // Mixes a single sample outside the frame loop. Mixing moves sounding clips on, here by that
    // one sample, so it hardly shifts the position a test goes on to check.
    float mixOne() {
        float s = 0;
        mixer->mix(world, &s, 1);
        return s;
    }
    // Frames of 1/60 s until the main clip stops; -1 if it still plays after `limit`.
    int framesUntilStopped(int limit = 1000) {
        // Counts from 1 and asks after the frame has run, so the result is the number of frames
        // played. A channel that was already stopped gives 1, not 0.
        for (int i = 1; i <= limit; ++i) {
            world.runFrame(kFrame);
            if (!channel->isPlaying()) return i;
        }
        return -1;
    }

    // Declared before the pointers and clips, so it is built first and destroyed last. The three
    // pointers lead to things made through this world and are not deleted here.
    World world;
    AudioMixer* mixer = nullptr;
    GameObject* object = nullptr;
    AudioChannel* channel = nullptr;
    // The two levels add up differently in every combination: 0.5 is the music alone, 0.25 the
    // click alone, 0.75 both.
    ClipRef music = level("music", 0.5f, 1.0);
    ClipRef click = level("click", 0.25f, 0.1);
};

// With nobody listening the mixer visits no channel: each moves itself on when asked. Asked
// every frame, now and then or only at the end, it must stand where a channel mixed frame by
// frame (the meter on) stands: the same position in a loop, the same frame a clip ends on, the
// same one-shots left, a channel switched off in between stopped.
TEST(AudioUnheard, ChannelsAskedLateStandWhereMixedOnesStand) {
    // One complete scene with its own world, so the metered and the unheard run follow the same
    // script and differ in nothing but the metering flag.
    struct Run {
        World world;
        AudioMixer* mixer;
        AudioChannel *loop, *once, *shots, *off;
        explicit Run(bool metered) {
            mixer = AudioMixer::install(world, std::make_unique<SilentAudioBackend>());
            mixer->metering = metered;
            auto channel = [&](const char* name) { return world.createObject(name)->addComponent<AudioChannel>(); };
            loop = channel("loop");
            // 200 frames are 3.33 s, so this 0.7 s loop wraps four times, and a late question has
            // to account for several wraps at once.
            loop->setClip(level("hum", 0.1f, 0.7));
            loop->loop = true;
            loop->play();
            once = channel("once");
            // Ends after 78 frames, well inside the run and not on a multiple of seven.
            once->setClip(level("door", 0.1f, 1.3));
            once->play();
            shots = channel("shots");
            // The one-shots last 24 and 150 frames, so the count falls from 2 to 1 to 0 during the
            // run.
            shots->playOneShot(level("tick", 0.1f, 0.4));
            shots->playOneShot(level("tock", 0.1f, 2.5));
            off = channel("off");
            // Longer than the whole run, so only being switched off can stop it.
            off->setClip(level("radio", 0.1f, 9.0));
            off->play();
        }
        void frame(int i) {
            // Both switches happen before the frame is run. The channel is off for frames 50 to 79
            // and plays from the beginning again from frame 80, so at frame 200 it must have
            // played 121 frames, not 200.
            if (i == 50) off->setEnabled(false);
            if (i == 80) off->setEnabled(true), off->play();
            world.runFrame(kFrame);
        }
    };
    const int asks[] = {1, 7, 1000};  // every frame, every seventh, only at the end
    for (int every : asks) {
        SCOPED_TRACE(every);
        Run mixed(true), unheard(false);
        for (int i = 1; i <= 200; ++i) {
            mixed.frame(i);
            unheard.frame(i);
            // Frame 200 is always compared, since it is no multiple of 7 and the interval of 1000
            // would otherwise never ask at all.
            if (i % every != 0 && i != 200) continue;
            SCOPED_TRACE(i);
            // Compared exactly, without a tolerance: catching up in one go must give the same
            // position as many small steps.
            EXPECT_EQ(unheard.loop->playbackTime(), mixed.loop->playbackTime());
            EXPECT_EQ(unheard.once->isPlaying(), mixed.once->isPlaying());
            EXPECT_EQ(unheard.shots->oneShotsPlaying(), mixed.shots->oneShotsPlaying());
            EXPECT_EQ(unheard.off->playbackTime(), mixed.off->playbackTime());
        }
        // Agreement alone would also hold if neither run moved, so the final state is pinned down
        // as well.
        EXPECT_FALSE(unheard.once->isPlaying());
        EXPECT_EQ(unheard.shots->oneShotsPlaying(), 0u);
        EXPECT_TRUE(unheard.off->isPlaying());
        EXPECT_EQ(unheard.mixer->rms(), 0.0f);  // nothing was mixed
    }
}

TEST_F(AudioChannelTest, OneShotSoundsOnTopWithoutReplacingTheMainClip) {
    channel->setClip(music);
    channel->loop = true;
    channel->play();
    channel->playOneShot(click);

    EXPECT_EQ(channel->clip(), music);
    EXPECT_EQ(channel->oneShotsPlaying(), 1u);
    // 0.5 from the music plus 0.25 from the click.
    EXPECT_FLOAT_EQ(mixOne(), 0.75f);

    for (int i = 0; i < 12; ++i) world.runFrame(kFrame);  // 0.2 s: the click is over
    EXPECT_EQ(channel->oneShotsPlaying(), 0u);
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_EQ(channel->clip(), music);
    EXPECT_FLOAT_EQ(mixOne(), 0.5f);
}

TEST_F(AudioChannelTest, OneShotWithoutAMainClipLeavesTheChannelStopped) {
    channel->playOneShot(click);
    // isPlaying speaks for the main clip only, while isSounding also counts one-shots.
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(channel->clip(), nullptr);
    EXPECT_TRUE(channel->isSounding());
}

TEST_F(AudioChannelTest, StopSilencesTheMainClipAndTheOneShots) {
    channel->setClip(music);
    channel->play();
    channel->playOneShot(click);
    channel->stop();
    EXPECT_FALSE(channel->isSounding());
    // Stopping keeps the clip assigned, so a later play needs no new setClip.
    EXPECT_EQ(channel->clip(), music);
    EXPECT_FLOAT_EQ(mixOne(), 0.0f);
}

TEST_F(AudioChannelTest, PlayStartsAgainFromTheBeginning) {
    channel->setClip(music);
    channel->play();
    for (int i = 0; i < 30; ++i) world.runFrame(kFrame);
    EXPECT_NEAR(channel->playbackTime(), 0.5f, 0.001f);
    channel->play();
    EXPECT_FLOAT_EQ(channel->playbackTime(), 0.0f);
    // The full 60 frames, not the 30 that were left before the second play.
    EXPECT_EQ(framesUntilStopped(), 60);
}

TEST_F(AudioChannelTest, ChangingTheClipStopsTheOldOneButNotTheOneShots) {
    channel->setClip(music);
    channel->play();
    channel->playOneShot(click);
    channel->setClip(music);
    EXPECT_TRUE(channel->isPlaying()) << "setting the same clip again must not interrupt it";

    // The click is now the main clip as well as a running one-shot. The two are tracked apart: a
    // new main clip does not start by itself, and the one-shot goes on.
    channel->setClip(click);
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(channel->oneShotsPlaying(), 1u);
}

TEST_F(AudioChannelTest, ClipsEndAfterTheirLengthOfRealTimeUnlessLooping) {
    struct Case {
        bool loop;
        float pitch;
        float timeScale;
        int frames;  // -1: never ends
    };
    // Expected frames are the 1 s length divided by pitch, times 60: pitch 2 gives 30 and pitch
    // 0.5 gives 120. The time scale does not enter into it.
    const Case cases[] = {
        {false, 1.0f, 1.0f, 60},  {false, 2.0f, 1.0f, 30},
        {false, 0.5f, 1.0f, 120}, {false, 1.0f, 0.0f, 60},  // a paused game does not hold the sound
        {true, 1.0f, 1.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " pitch " << c.pitch << " scale " << c.timeScale);
        world.setTimeScale(c.timeScale);
        channel->loop = c.loop;
        channel->pitch = c.pitch;
        channel->setClip(music);
        channel->play();
        // The limit of 300 lies well above the longest finite case, 120, so -1 can only come from
        // the loop.
        EXPECT_EQ(framesUntilStopped(300), c.frames);
        channel->stop();
    }
}

TEST_F(AudioChannelTest, MixAppliesChannelAndMasterVolumeAndLimitsTheSum) {
    auto* second = world.createObject("Second")->addComponent<AudioChannel>();
    ClipRef loud = level("loud", 0.8f, 2.0);
    channel->setClip(loud);
    second->setClip(loud);
    channel->play();
    second->play();
    // The second channel adds nothing at volume 0, leaving 0.8 * 0.5 = 0.4. Halving the master
    // volume then gives 0.2.
    channel->volume = 0.5f;
    second->volume = 0.0f;
    EXPECT_FLOAT_EQ(mixOne(), 0.4f) << "a quiet mix passes the limiter untouched";
    mixer->masterVolume = 0.5f;
    EXPECT_FLOAT_EQ(mixOne(), 0.2f);

    mixer->masterVolume = 1;
    // At full volume the two add up to 1.6, which the limiter has to bring down.
    channel->volume = second->volume = 1;
    std::vector<float> out(4410, 0.0f);
    mixer->mix(world, out.data(), int(out.size()));
    for (float v : out) ASSERT_LE(v, mixer->limiterCeiling + 1e-6f) << "two loud channels are held under full scale";
    // The mix must also end close to the ceiling, so a limiter that merely turned everything far
    // down would fail here.
    EXPECT_NEAR(out.back(), mixer->limiterCeiling, 1e-3f);
}

// Traffic all round the listener: the near ones are heard, fainter the further off, the far ones
// not at all, and however many there are the mix never reaches full scale.
TEST_F(AudioChannelTest, SpatialSourcesFadeWithDistanceAndOnlyTheNearestAreHeard) {
    GameObject* ear = world.createObject("Ear");
    mixer->listener = ear;
    // With a cap of two, the cars at 18 and beyond must add nothing to the first mix, even those
    // within hearing.
    mixer->maxSpatialVoices = 2;
    ClipRef engine = level("engine", 0.5f, 2.0);
    std::vector<AudioChannel*> cars;
    for (int i = 0; i < 8; ++i) {
        GameObject* car = world.createObject("Car");
        // The cars stand at 6, 12, 18 and so on up to 48.
        car->setPosition({0, 0, 6.0f * float(i + 1)});
        auto* ch = car->addComponent<AudioChannel>();
        ch->spatial = true;
        ch->minDistance = 6;
        ch->loop = true;
        ch->setClip(engine);
        ch->play();
        cars.push_back(ch);
    }
    // Full level inside minDistance, half at twice that distance, and nothing at all at 200, where
    // a plain 6/200 would still leave a trace.
    EXPECT_FLOAT_EQ(cars[0]->attenuation(3), 1.0f);
    EXPECT_FLOAT_EQ(cars[0]->attenuation(12), 0.5f);
    EXPECT_FLOAT_EQ(cars[0]->attenuation(200), 0.0f);
    // The nearest two: 6 and 12 m.
    EXPECT_NEAR(mixOne(), 0.5f * (1.0f + 0.5f), 1e-4f);
    for (AudioChannel* ch : cars) ch->volume = 1;
    mixer->maxSpatialVoices = 8;
    // Metering makes the mixer mix during runFrame although nobody is listening. Without it there
    // would be no level or clipping to read.
    mixer->metering = true;
    for (int i = 0; i < 70; ++i) world.runFrame(kFrame);
    EXPECT_GT(mixer->rms(), 0.5f);
    EXPECT_EQ(mixer->clippedFraction(), 0.0f);
    // A source far away plays on unheard and is heard again when it comes near.
    for (AudioChannel* ch : cars) ch->gameObject().setPosition({0, 0, 500});
    EXPECT_FLOAT_EQ(mixOne(), 0.0f);
    EXPECT_TRUE(cars[0]->isPlaying());
}

TEST_F(AudioChannelTest, ADisabledChannelIsSilentWhicheverWayItIsSwitchedOff) {
    GameObject* parent = world.createObject("Parent");
    // The parent is needed for the third way, where the channel is switched off from above without
    // its own object being touched.
    object->setParent(parent);
    struct Way {
        const char* name;
        std::function<void(bool)> set;
    };
    const Way ways[] = {
        {"component", [&](bool on) { channel->setEnabled(on); }},
        {"object", [&](bool on) { object->setActive(on); }},
        {"parent", [&](bool on) { parent->setActive(on); }},
    };
    channel->setClip(music);
    channel->loop = true;
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        channel->play();
        channel->playOneShot(click);
        w.set(false);
        // Asked before any frame has run, so the stop has to take effect at once.
        EXPECT_FALSE(channel->isSounding()) << "switching off stops what was playing";

        channel->play();
        channel->playOneShot(click);
        EXPECT_FALSE(channel->isSounding()) << "requests while off are dropped";
        world.runFrame(kFrame);
        EXPECT_FLOAT_EQ(mixOne(), 0.0f);

        w.set(true);
        EXPECT_FALSE(channel->isPlaying()) << "coming back does not resume by itself";
        channel->play();
        // 0.5 and not 0.75: the click requested while off was dropped, not kept for later.
        EXPECT_FLOAT_EQ(mixOne(), 0.5f);
        channel->stop();
    }
}

TEST_F(AudioChannelTest, PlayOnEnableStartsTheMusicEachTimeTheChannelComesBack) {
    channel->setClip(music);
    channel->loop = true;
    channel->playOnEnable = true;
    // The channel was already enabled when the flag was set, so it takes an off and on to trigger
    // it.
    channel->setEnabled(false);
    channel->setEnabled(true);
    EXPECT_TRUE(channel->isPlaying());
    for (int i = 0; i < 20; ++i) world.runFrame(kFrame);
    channel->setEnabled(false);
    channel->setEnabled(true);
    // A third of a second had been played before the switch. Zero shows a fresh start, not a
    // resumed one.
    EXPECT_FLOAT_EQ(channel->playbackTime(), 0.0f);
}

TEST_F(AudioChannelTest, OneShotsBeyondTheCapReplaceTheOldest) {
    // No frame runs between the requests, so no click ends by itself and only the cap can hold the
    // count down.
    for (size_t i = 0; i < AudioChannel::kMaxOneShots + 5; ++i) channel->playOneShot(click);
    EXPECT_EQ(channel->oneShotsPlaying(), AudioChannel::kMaxOneShots);
}

TEST(SilentAudioBackend, CarriesFractionsOfASampleSoNoTimeIsLost) {
    SilentAudioBackend b;
    int64_t total = 0;
    // Dropping the fraction on each call could lose up to 600 samples over the 600 calls. The test
    // allows one.
    for (int i = 0; i < 600; ++i) total += b.framesWanted(1.0 / 60.0);
    EXPECT_NEAR(double(total), 10.0 * AudioClip::kSampleRate, 1.0);
}

}  // namespace
}  // namespace sl
