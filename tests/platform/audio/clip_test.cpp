// The synthesised clips and the library that hands them out.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/DebugLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sl {
namespace {

TEST(ClipLibrary, EveryBuiltInClipIsAudibleFiniteAndNamedAsAsked) {
    ClipLibrary lib;
    const auto names = lib.names();
    // Without a minimum, an empty list would let the loop below pass without checking anything.
    ASSERT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ClipRef c = lib.get(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name(), name);
        EXPECT_GT(c->length(), 0.01f);
        bool finite = true;
        // Gathered into one flag, so a bad clip reports one failure and not one for each sample.
        for (float s : c->samples()) finite = finite && std::isfinite(s);
        EXPECT_TRUE(finite);
        EXPECT_GT(c->peak(), 0.1f);
        EXPECT_LE(c->peak(), 1.0f);
    }
}

TEST(ClipLibrary, NoTwoClipsAreTheSameSound) {
    ClipLibrary lib;
    const auto names = lib.names();
    // Each pair is compared once, by sample content and not by pointer; ten names make 45 pairs.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            EXPECT_NE(lib.get(names[i])->samples(), lib.get(names[j])->samples()) << names[i] << " vs " << names[j];
}

TEST(ClipLibrary, RadioStationsComeInOrderAndThereAreAtLeastThree) {
    ClipLibrary lib;
    const auto stations = lib.radioStations();
    ASSERT_GE(stations.size(), 3u);
    // The position in the list must match the number radioName is given, so a station can be found
    // by either.
    for (size_t i = 0; i < stations.size(); ++i) EXPECT_EQ(stations[i]->name(), ClipLibrary::radioName(int(i)));
}

TEST(ClipLibrary, HandsOutOneSharedCopyAndTakesTheScenesOwnClips) {
    ClipLibrary lib;
    EXPECT_EQ(lib.get(ClipLibrary::kHorn), lib.get(ClipLibrary::kHorn));
    EXPECT_EQ(lib.get("no such clip"), nullptr);

    ClipRef own = AudioClip::make(ClipLibrary::kHorn, {0.1f, 0.2f});
    lib.add(own);
    // A clip added under a built-in name takes its place, even though the built-in one has already
    // been handed out above.
    EXPECT_EQ(lib.get(ClipLibrary::kHorn), own);
    // A new name of this form counts as a further station, so the list is not fixed to the
    // built-in ones.
    lib.add(AudioClip::make("radio4", {0.3f}));
    EXPECT_EQ(lib.radioStations().size(), size_t(ClipSynth::kRadioStations) + 1);
}

TEST(ClipSynth, TheEngineLoopJoinsWithoutAClick) {
    // The engine hum loops for the whole drive with its pitch moving; a step at the loop point
    // would be heard as a buzz at the loop rate.
    ClipRef c = ClipSynth::engineHum();
    const auto& s = c->samples();
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    // When the clip loops, the last sample is followed by the first, so that jump may be no larger
    // than the largest step inside the clip. If neighbours differ by at most 0.02, ends of 0.50
    // and 0.51 pass, while 0.50 and 0.60 fail.
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
}

TEST(ClipSynth, IsTheSameOnEveryRun) {
    // The two calls are compared sample by sample, so anything random in the recipe would have to
    // repeat exactly.
    EXPECT_EQ(ClipSynth::doorOpen()->samples(), ClipSynth::doorOpen()->samples());
    // Station numbers run from 0, so the count itself is one past the last and gives null.
    EXPECT_EQ(ClipSynth::radioStation(ClipSynth::kRadioStations), nullptr);
}

// A recipe clip that counts how often it is composed.
struct CountedRecipe {
    // Shared with the recipe, which holds its own reference, so the counter stays valid however
    // long the clip lives. Atomic because one test asks from two threads.
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
    // The declared length and the number of samples the recipe really makes are separate, so a
    // test can let them disagree.
    ClipRef clip(size_t count, size_t made, float value = 0.5f) {
        return AudioClip::fromRecipe("counted", count, [runs = runs, made, value] {
            ++*runs;
            return std::vector<float>(made, value);
        });
    }
};

TEST(AudioClip, ARecipeIsComposedOnceWhenItsSamplesAreFirstWantedAndKeepsItsDeclaredLength) {
    struct Case {
        size_t declared, made;
    };
    // A recipe that makes exactly what was declared, one that falls 40 short and one that makes 40
    // too many.
    for (Case k : {Case{100, 100}, Case{100, 60}, Case{100, 140}}) {
        SCOPED_TRACE(k.made);
        CountedRecipe r;
        ClipRef c = r.clip(k.declared, k.made);
        EXPECT_FALSE(c->ready());
        EXPECT_EQ(c->sampleCount(), k.declared);
        EXPECT_FLOAT_EQ(c->length(), float(k.declared) / AudioClip::kSampleRate);
        EXPECT_EQ(*r.runs, 0) << "asking for the length composes nothing";

        EXPECT_EQ(c->samples().size(), k.declared);
        EXPECT_TRUE(c->ready());
        // Sample 50 exists in all three cases, since even the short recipe makes 60.
        EXPECT_FLOAT_EQ(c->sampleAt(50, false), 0.5f);
        // The last declared sample is number 99. A recipe of 60 leaves it at 0, filled up with
        // silence, while one of 140 is cut off after it.
        EXPECT_FLOAT_EQ(c->sampleAt(double(k.declared - 1), false), k.made >= k.declared ? 0.5f : 0.0f);
        // Asking again, for the samples or for the peak, must use what is already there.
        c->samples();
        c->peak();
        EXPECT_EQ(*r.runs, 1);
    }
}

TEST(AudioClip, TwoThreadsAskingAtOnceComposeItOnce) {
    CountedRecipe r;
    ClipRef c = r.clip(50000, 50000);
    // Either thread may come first. Whichever comes second must still see the finished samples,
    // which the correct peak below confirms for this thread.
    std::thread other([&] { c->samples(); });
    const float p = c->peak();
    // Joined before the counter is read and before the clip, which the thread uses by reference,
    // goes out of scope.
    other.join();
    EXPECT_FLOAT_EQ(p, 0.5f);
    EXPECT_EQ(*r.runs, 1);
}

// A world whose mixer plays into a buffer, as a device's would.
struct Listening {
    // Must stay the first member: the initialisers of the mixer and the channel both use it.
    World world;
    AudioMixer* mixer = AudioMixer::install(world, std::make_unique<SilentAudioBackend>());
    AudioChannel* channel = world.createObject("Speaker")->addComponent<AudioChannel>();
};

TEST(AudioClip, NobodyListeningAWholeClipPlaysOutWithoutBeingComposed) {
    CountedRecipe r;
    Listening l;
    l.channel->setClip(r.clip(AudioClip::kSampleRate / 10, AudioClip::kSampleRate / 10));
    l.channel->play();
    int frames = 0;
    // The frame limit keeps a clip that never ends from hanging the test; it would fail on the
    // count instead.
    while (l.channel->isPlaying() && frames < 100) {
        l.world.runFrame(1.0 / 60);
        ++frames;
    }
    EXPECT_EQ(frames, 6) << "a tenth of a second at 60 frames per second";
    // The clip ended on time by its declared length alone, without a sample being read.
    EXPECT_EQ(*r.runs, 0);
}

TEST(AudioClip, AClipComingFromAWorkerSoundsAsSilenceButKeepsTimeUntilItIsReady) {
    CountedRecipe r;
    ClipRef c = r.clip(1000, 1000);
    Listening l;
    l.channel->setClip(c);
    l.channel->play();
    // Marks the clip as being composed elsewhere. It has to be set before the first mix, which
    // would otherwise be free to compose the clip itself.
    c->setComingSoon();
    std::vector<float> out(400, 0.0f);
    l.mixer->mix(l.world, out.data(), 400);
    EXPECT_EQ(*r.runs, 0) << "the mixer does not wait for the worker";
    EXPECT_EQ(out[0], 0.0f);
    // The position moves on by the 400 samples mixed, although they were silent.
    EXPECT_NEAR(l.channel->playbackTime(), 400.0f / AudioClip::kSampleRate, 1e-6);

    // This thread stands in for the worker: composing the samples also clears the mark.
    c->samples();  // the worker is done
    EXPECT_FALSE(c->comingSoon());
    l.mixer->mix(l.world, out.data(), 400);
    // The second mix covers samples 400 to 799 of 1000, so the clip comes in part-way and does not
    // start over.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
}

TEST(ClipLibrary, HandingOutClipsComposesNothingAndTheBackgroundWorkerComposesThemAll) {
    ClipLibrary lib;
    // Only the declared length is asked for, which a recipe clip can answer without being
    // composed.
    for (const std::string& name : lib.names()) EXPECT_GT(lib.get(name)->sampleCount(), 0u) << name;
    lib.prepareInBackground();
    // The worker runs beside the test, so checking ready() without this wait would depend on
    // timing.
    ClipLibrary::waitForBackground();
    for (const std::string& name : lib.names()) ASSERT_TRUE(lib.get(name)->ready()) << name;
    // What the worker made is what composing on the spot makes.
    EXPECT_EQ(lib.get(ClipLibrary::kHorn)->samples(), ClipSynth::horn()->samples());
    EXPECT_EQ(lib.get(ClipLibrary::kMusic)->samples(), ClipSynth::backgroundMusic()->samples());
}

TEST(SdlAudioBackend, FeedsTheDeviceWhenOneCanBeOpened) {
    DebugLog log;
    // Gives null when the device cannot be opened. The dummy driver needs no sound hardware, but
    // SDL may be built without it, so the test is then skipped and not failed.
    auto backend = SdlAudioBackend::open(log, "dummy");
    if (!backend) GTEST_SKIP() << "no SDL dummy audio driver here";
    const int wanted = backend->framesWanted(1.0 / 60.0);
    EXPECT_GT(wanted, 0) << "an empty queue asks for the whole lead";
    std::vector<float> silence(size_t(wanted), 0.0f);
    backend->submit(silence.data(), wanted);
    // What was submitted now fills the queue, so no more than before is due. It need not be zero,
    // as the device may have taken some in the meantime.
    EXPECT_LE(backend->framesWanted(1.0 / 60.0), wanted);
}

// A device opened beside the window: until it is open nothing is due, so a sound played
// meanwhile is held rather than run through unheard; one that cannot be opened plays on
// silently, with the reason on the log, and asks for its sound by the clock.
TEST(SdlAudioBackend, OpensLateWithoutLosingWhatPlaysMeanwhile) {
    struct Case {
        const char* driver;
        bool opens;
    };
    for (const Case c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        SCOPED_TRACE(c.driver);
        DebugLog log;
        auto backend = SdlAudioBackend::openLater(log, c.driver);
        // A backend comes back in both cases, because whether the driver can be opened is known
        // only after start.
        ASSERT_TRUE(backend);
        EXPECT_EQ(backend->framesWanted(1.0 / 60.0), 0) << "not started: nothing is due";
        EXPECT_TRUE(backend->wantsSamples()) << "the sounds are made ready for the device to come";
        // Opening finishes in its own time, so the test waits until it is settled, either way,
        // before asking what is due.
        backend->start();
        while (!backend->settled()) std::this_thread::yield();
        const int wanted = backend->framesWanted(1.0 / 60.0);
        // Where the dummy driver is missing, the first case also falls back to silence, which
        // shows as no samples being wanted.
        if (c.opens && !backend->wantsSamples()) GTEST_SKIP() << "no SDL dummy audio driver here";
        EXPECT_EQ(backend->wantsSamples(), c.opens);
        EXPECT_GT(wanted, 0);
        if (!c.opens) {
            // One sixtieth of a second in whole samples, by integer division.
            EXPECT_EQ(wanted, AudioClip::kSampleRate / 60) << "by the clock, as the silent backend";
            bool warned = false;
            for (const std::string& l : log.lines()) warned = warned || l.find("playing silently") != std::string::npos;
            EXPECT_TRUE(warned);
        }
        backend->submit(nullptr, wanted);
    }
}

}  // namespace
}  // namespace sl
