// The synthesised clips and the library that hands them out.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/DebugLog.h"

namespace sl {
namespace {

TEST(ClipLibrary, EveryBuiltInClipIsAudibleFiniteAndNamedAsAsked) {
    ClipLibrary lib;
    const auto names = lib.names();
    ASSERT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ClipRef c = lib.get(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name(), name);
        EXPECT_GT(c->length(), 0.01f);
        bool finite = true;
        for (float s : c->samples()) finite = finite && std::isfinite(s);
        EXPECT_TRUE(finite);
        EXPECT_GT(c->peak(), 0.1f);
        EXPECT_LE(c->peak(), 1.0f);
    }
}

TEST(ClipLibrary, NoTwoClipsAreTheSameSound) {
    ClipLibrary lib;
    const auto names = lib.names();
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            EXPECT_NE(lib.get(names[i])->samples(), lib.get(names[j])->samples()) << names[i] << " vs " << names[j];
}

TEST(ClipLibrary, RadioStationsComeInOrderAndThereAreAtLeastThree) {
    ClipLibrary lib;
    const auto stations = lib.radioStations();
    ASSERT_GE(stations.size(), 3u);
    for (size_t i = 0; i < stations.size(); ++i) EXPECT_EQ(stations[i]->name(), ClipLibrary::radioName(int(i)));
}

TEST(ClipLibrary, HandsOutOneSharedCopyAndTakesTheScenesOwnClips) {
    ClipLibrary lib;
    EXPECT_EQ(lib.get(ClipLibrary::kHorn), lib.get(ClipLibrary::kHorn));
    EXPECT_EQ(lib.get("no such clip"), nullptr);

    ClipRef own = AudioClip::make(ClipLibrary::kHorn, {0.1f, 0.2f});
    lib.add(own);
    EXPECT_EQ(lib.get(ClipLibrary::kHorn), own);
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
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
}

TEST(ClipSynth, IsTheSameOnEveryRun) {
    EXPECT_EQ(ClipSynth::doorOpen()->samples(), ClipSynth::doorOpen()->samples());
    EXPECT_EQ(ClipSynth::radioStation(ClipSynth::kRadioStations), nullptr);
}

TEST(SdlAudioBackend, FeedsTheDeviceWhenOneCanBeOpened) {
    DebugLog log;
    auto backend = SdlAudioBackend::open(log, "dummy");
    if (!backend) GTEST_SKIP() << "no SDL dummy audio driver here";
    const int wanted = backend->framesWanted(1.0 / 60.0);
    EXPECT_GT(wanted, 0) << "an empty queue asks for the whole lead";
    std::vector<float> silence(size_t(wanted), 0.0f);
    backend->submit(silence.data(), wanted);
    EXPECT_LE(backend->framesWanted(1.0 / 60.0), wanted);
}

}  // namespace
}  // namespace sl
