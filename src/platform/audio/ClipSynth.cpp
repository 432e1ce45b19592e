#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace sl {

namespace {

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

// Small and seeded so every run makes the same clips.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_ & 0xffffff) / float(0x800000) - 1.0f;
    }

private:
    uint32_t state_;
};

// A mono buffer being composed. A looping track wraps writes past its end round to the start.
struct Track {
    std::vector<float> s;
    bool wrap;
    Track(double seconds, bool loops) : s(size_t(std::lround(seconds * kRate)), 0.0f), wrap(loops) {}
    void add(size_t i, float v) {
        if (wrap)
            s[i % s.size()] += v;
        else if (i < s.size())
            s[i] += v;
    }
    static size_t at(double seconds) { return size_t(std::lround(std::max(0.0, seconds) * kRate)); }
};

float midiHz(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

// Band-limited step correction for the saw and square oscillators, so high notes don't alias.
float polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return float(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return float(t * t + t + t + 1.0);
    }
    return 0;
}

enum class Wave { Sine, Triangle, Saw, Square };

float oscillator(Wave w, double phase, double dt) {
    switch (w) {
        case Wave::Sine: return float(std::sin(kTwoPi * phase));
        case Wave::Triangle: return float(4.0 * std::abs(phase - 0.5) - 1.0);
        case Wave::Saw: return float(2.0 * phase - 1.0) - polyBlep(phase, dt);
        case Wave::Square: {
            float v = phase < 0.5 ? 1.0f : -1.0f;
            v += polyBlep(phase, dt);
            v -= polyBlep(std::fmod(phase + 0.5, 1.0), dt);
            return v;
        }
    }
    return 0;
}

struct Note {
    double start = 0;     // seconds
    double length = 0.2;  // held time, before the release
    float hz = 440;
    float amp = 0.3f;
    Wave wave = Wave::Sine;
    float attack = 0.01f;
    float release = 0.08f;
    float decay = 0;       // time constant of an exponential fade while held (0: none)
    float vibrato = 0;     // depth as a fraction of the pitch
    float brightness = 1;  // 1 leaves the wave as is; lower values pass it through a lowpass
};

void playNote(Track& t, const Note& n) {
    const size_t first = Track::at(n.start);
    const size_t count = Track::at(n.length + n.release);
    const double dt = n.hz / kRate;
    const float lpA = std::clamp(n.brightness, 0.01f, 1.0f);
    double phase = 0;
    float lp = 0;
    for (size_t i = 0; i < count; ++i) {
        const double time = double(i) / kRate;
        float env = n.attack > 0 ? std::min(1.0f, float(time / n.attack)) : 1.0f;
        if (n.decay > 0) env *= std::exp(-float(time) / n.decay);
        if (time > n.length) env *= std::max(0.0f, 1.0f - float((time - n.length) / n.release));
        float v = oscillator(n.wave, phase, dt);
        lp += lpA * (v - lp);
        t.add(first + i, n.amp * env * lp);
        const double vib = n.vibrato > 0 ? 1.0 + n.vibrato * std::sin(kTwoPi * 5.5 * time) : 1.0;
        phase += dt * vib;
        phase -= std::floor(phase);
    }
}

// Karplus-Strong plucked string: a noise burst circulating through a damped delay line.
void pluck(Track& t, double start, float hz, float amp, double seconds, Noise& rng, float damping = 0.996f) {
    const size_t period = std::max<size_t>(2, size_t(std::lround(kRate / hz)));
    std::vector<float> line(period);
    for (float& v : line) v = rng.next();
    const size_t first = Track::at(start);
    const size_t count = Track::at(seconds);
    size_t idx = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t nxt = (idx + 1) % period;
        const float out = line[idx];
        line[idx] = damping * 0.5f * (line[idx] + line[nxt]);
        idx = nxt;
        const float fade = i + 2000 > count ? float(count - i) / 2000.0f : 1.0f;
        t.add(first + i, amp * out * fade);
    }
}

void kick(Track& t, double start, float amp) {
    const size_t first = Track::at(start);
    double phase = 0;
    for (size_t i = 0, n = Track::at(0.35); i < n; ++i) {
        const double time = double(i) / kRate;
        const double hz = 45.0 + 85.0 * std::exp(-time / 0.04);
        phase += hz / kRate;
        t.add(first + i, amp * float(std::exp(-time / 0.12) * std::sin(kTwoPi * phase)));
    }
}

// Filtered noise with an exponential fade: hats, snares, hisses and thuds.
void noiseBurst(Track& t, double start, double seconds, float amp, float tau, float lowpass, bool highpass, Noise& rng,
                float attack = 0.0f) {
    const size_t first = Track::at(start);
    float lp = 0;
    for (size_t i = 0, n = Track::at(seconds); i < n; ++i) {
        const float time = float(i) / float(kRate);
        const float x = rng.next();
        lp += lowpass * (x - lp);
        const float v = highpass ? x - lp : lp;
        float env = std::exp(-time / tau);
        if (attack > 0) env *= std::min(1.0f, time / attack);
        const float fade = i + 200 > n ? float(n - i) / 200.0f : 1.0f;
        t.add(first + i, amp * env * fade * v);
    }
}

// A body knocked: a sine from the start whose pitch falls from `hz + drop` to `hz` (the drop
// fading over `dropTau` s) and whose level fades over `tau` s; doors shutting, tyres on stone.
void thump(Track& t, double seconds, double hz, double drop, double dropTau, double amp, double tau) {
    double phase = 0;
    for (size_t i = 0, n = Track::at(seconds); i < n; ++i) {
        const double time = double(i) / kRate;
        phase += (hz + drop * std::exp(-time / dropTau)) / kRate;
        t.add(i, float(amp * std::exp(-time / tau) * std::sin(kTwoPi * phase)));
    }
}

void snare(Track& t, double start, float amp, Noise& rng) {
    noiseBurst(t, start, 0.2, amp, 0.05f, 0.5f, true, rng);
    playNote(t, {start, 0.02, 185, amp * 0.6f, Wave::Triangle, 0.001f, 0.08f, 0.04f});
}

void hat(Track& t, double start, float amp, Noise& rng) { noiseBurst(t, start, 0.06, amp, 0.012f, 0.3f, true, rng); }

std::vector<float> normalised(Track& t, float peak) {
    float p = 0;
    for (float v : t.s) p = std::max(p, std::abs(v));
    if (p > 0)
        for (float& v : t.s) v *= peak / p;
    return std::move(t.s);
}

// A clip of `seconds`, composed into a track the first time its samples are wanted and then
// normalised to `peak`. The length is known without composing anything.
ClipRef composed(const char* name, double seconds, bool loops, float peak, void (*compose)(Track&)) {
    return AudioClip::fromRecipe(name, size_t(std::lround(seconds * kRate)), [=] {
        Track t(seconds, loops);
        compose(t);
        return normalised(t, peak);
    });
}

// One bar of chord tones, as MIDI notes: root first.
using Chord = std::vector<int>;

constexpr double kPopStationBeat = 0.5;

void composePopStation(Track& t) {
    // 120 bpm in C major, I-V-vi-IV: pumping square bass, bright lead, a straight beat.
    const double beat = kPopStationBeat;
    const std::vector<Chord> chords = {{48, 52, 55}, {43, 47, 50}, {45, 48, 52}, {41, 45, 48}};
    Noise rng(11);
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const double b0 = double(bar) * 4 * beat;
        for (int e = 0; e < 8; ++e)
            playNote(t, {b0 + e * beat / 2, beat * 0.35, midiHz(chords[bar][0] - 12), 0.22f, Wave::Square, 0.005f,
                         0.04f, 0, 0, 0.25f});
        for (int n : chords[bar]) playNote(t, {b0, beat * 3.6, midiHz(n), 0.07f, Wave::Saw, 0.05f, 0.3f, 0, 0, 0.08f});
        for (int k = 0; k < 4; ++k) {
            if (k % 2 == 0)
                kick(t, b0 + k * beat, 0.5f);
            else
                snare(t, b0 + k * beat, 0.25f, rng);
        }
        for (int e = 0; e < 8; ++e) hat(t, b0 + e * beat / 2, 0.08f, rng);
    }
    const int melody[16] = {72, 74, 76, 79, 79, 76, 74, 71, 72, 76, 81, 79, 77, 76, 74, 72};
    for (int i = 0; i < 16; ++i)
        playNote(t, {i * beat, beat * 0.8, midiHz(melody[i]), 0.18f, Wave::Triangle, 0.01f, 0.1f, 0.6f, 0.004f});
}

ClipRef popStation() { return composed("radio1", kPopStationBeat * 16, true, 0.8f, &composePopStation); }

constexpr double kLoungeStationBeat = 60.0 / 96.0;

void composeLoungeStation(Track& t) {
    // 96 bpm in A minor, Am7-Dm7-G7-Cmaj7: soft pads, plucked arpeggios, walking bass.
    const double beat = kLoungeStationBeat;
    const std::vector<Chord> chords = {{57, 60, 64, 67}, {50, 53, 57, 60}, {55, 59, 62, 65}, {48, 52, 55, 59}};
    Noise rng(23);
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const double b0 = double(bar) * 4 * beat;
        const Chord& c = chords[bar];
        for (int n : c) playNote(t, {b0, beat * 3.5, midiHz(n), 0.05f, Wave::Triangle, 0.3f, 0.6f});
        const int walk[4] = {c[0] - 24, c[1] - 24, c[2] - 24, c[1] - 24 + 1};
        for (int k = 0; k < 4; ++k)
            playNote(t, {b0 + k * beat, beat * 0.8, midiHz(walk[k]), 0.3f, Wave::Sine, 0.01f, 0.1f, 0.5f});
        for (int e = 0; e < 8; ++e) {
            // Swung eighths: the off-beat lands two thirds of the way through the beat.
            const double at = b0 + (e / 2) * beat + (e % 2 ? beat * 2 / 3 : 0.0);
            pluck(t, at, midiHz(c[size_t(e) % c.size()] + 12), 0.12f, beat * 1.5, rng);
            if (e % 2) hat(t, at, 0.04f, rng);
        }
    }
}

ClipRef loungeStation() { return composed("radio2", kLoungeStationBeat * 16, true, 0.75f, &composeLoungeStation); }

constexpr double kFolkStationBeat = 60.0 / 132.0;

void composeFolkStation(Track& t) {
    // 132 bpm in G major: boom-chick strums on a plucked guitar and a fiddle line with vibrato.
    const double beat = kFolkStationBeat;
    const std::vector<Chord> chords = {{43, 47, 50, 55}, {48, 52, 55, 60}, {50, 54, 57, 62}, {43, 47, 50, 55}};
    Noise rng(37);
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const double b0 = double(bar) * 4 * beat;
        const Chord& c = chords[bar];
        for (int k = 0; k < 4; ++k) {
            const double at = b0 + k * beat;
            if (k % 2 == 0) {
                pluck(t, at, midiHz(k == 0 ? c[0] - 12 : c[2] - 12), 0.3f, beat * 1.8, rng, 0.997f);
            } else {
                for (size_t s = 1; s < c.size(); ++s) pluck(t, at + 0.012 * double(s), midiHz(c[s]), 0.09f, beat, rng);
            }
        }
    }
    const int fiddle[8] = {74, 71, 72, 76, 74, 78, 79, 74};
    for (int i = 0; i < 8; ++i)
        playNote(t, {i * 2 * beat, beat * 1.7, midiHz(fiddle[i]), 0.12f, Wave::Saw, 0.06f, 0.15f, 0, 0.006f, 0.2f});
}

ClipRef folkStation() { return composed("radio3", kFolkStationBeat * 16, true, 0.8f, &composeFolkStation); }

constexpr double kMusicBeat = 60.0 / 72.0;

}  // namespace

ClipRef ClipSynth::buttonClick() {
    return composed("buttonclick", 0.05, false, 0.7f, [](Track& t) {
        Noise rng(3);
        playNote(t, {0, 0.0, 1800, 0.6f, Wave::Sine, 0.0005f, 0.03f, 0.006f});
        noiseBurst(t, 0, 0.02, 0.4f, 0.003f, 0.6f, true, rng);
    });
}

ClipRef ClipSynth::horn() {
    return composed("horn", 2.5, false, 0.8f, [](Track& t) {
        // Two reeds a major third apart, slightly overdriven like an air horn's diaphragm.
        for (float hz : {311.0f, 392.0f}) playNote(t, {0, 2.38, hz, 0.4f, Wave::Saw, 0.02f, 0.1f, 0, 0.002f, 0.35f});
        for (float& v : t.s) v = std::tanh(2.2f * v);
    });
}

ClipRef ClipSynth::indicatorTick() {
    return composed("blink", 0.06, false, 0.6f, [](Track& t) {
        Noise rng(5);
        noiseBurst(t, 0, 0.03, 0.5f, 0.004f, 0.4f, true, rng);
        playNote(t, {0, 0.0, 950, 0.5f, Wave::Triangle, 0.0005f, 0.04f, 0.008f});
        playNote(t, {0.018, 0.0, 1400, 0.25f, Wave::Sine, 0.0005f, 0.02f, 0.004f});
    });
}

ClipRef ClipSynth::doorClose() {
    return composed("door", 0.7, false, 0.85f, [](Track& t) {
        Noise rng(7);
        // The leaf hits the frame: a low body thump falling in pitch, padded by dull noise...
        thump(t, 0.6, 45.0, 40.0, 0.05, 0.8, 0.11);
        noiseBurst(t, 0, 0.25, 0.5f, 0.04f, 0.05f, false, rng);
        // ...then the latch catches.
        playNote(t, {0.06, 0.0, 2300, 0.25f, Wave::Square, 0.0005f, 0.03f, 0.008f});
        noiseBurst(t, 0.06, 0.03, 0.2f, 0.006f, 0.5f, true, rng);
    });
}

ClipRef ClipSynth::kerbBump() {
    return composed("bump", 0.45, false, 0.8f, [](Track& t) {
        Noise rng(11);
        // Rubber on stone: a short, deep thump that drops in pitch, and a scuff of grit after it.
        thump(t, 0.35, 38.0, 55.0, 0.03, 0.9, 0.07);
        noiseBurst(t, 0, 0.12, 0.35f, 0.03f, 0.04f, false, rng);
        noiseBurst(t, 0.03, 0.2, 0.12f, 0.08f, 0.3f, true, rng, 0.01f);
    });
}

ClipRef ClipSynth::doorOpen() {
    return composed("dooropen", 1.5, false, 0.75f, [](Track& t) {
        Noise rng(9);
        // The valve opens with a sharp burst, the rams hiss while they push, the leaves stop softly.
        noiseBurst(t, 0, 0.15, 0.6f, 0.05f, 0.7f, true, rng, 0.004f);
        noiseBurst(t, 0.02, 1.2, 0.35f, 0.5f, 0.35f, true, rng, 0.05f);
        playNote(t, {1.1, 0.0, 70, 0.4f, Wave::Sine, 0.002f, 0.25f, 0.08f});
        noiseBurst(t, 1.1, 0.12, 0.2f, 0.03f, 0.08f, false, rng);
    });
}

ClipRef ClipSynth::radioStation(int index) {
    switch (index) {
        case 0: return popStation();
        case 1: return loungeStation();
        case 2: return folkStation();
        default: return nullptr;
    }
}

ClipRef ClipSynth::backgroundMusic() {
    return composed("music", kMusicBeat * 16, true, 0.6f, [](Track& t) {
        // 72 bpm, slow pads under a bell melody: calm enough to sit behind menus for a long time.
        const double beat = kMusicBeat;
        const std::vector<Chord> chords = {{53, 57, 60, 64}, {55, 59, 62, 67}, {52, 55, 59, 64}, {57, 60, 64, 69}};
        for (size_t bar = 0; bar < chords.size(); ++bar) {
            const double b0 = double(bar) * 4 * beat;
            for (int n : chords[bar]) {
                playNote(t, {b0, beat * 3.6, midiHz(n), 0.06f, Wave::Triangle, 0.8f, 1.2f});
                playNote(t, {b0, beat * 3.6, midiHz(n) * 1.003f, 0.03f, Wave::Saw, 0.8f, 1.2f, 0, 0, 0.05f});
            }
            playNote(t, {b0, beat * 3.8, midiHz(chords[bar][0] - 12), 0.15f, Wave::Sine, 0.2f, 0.8f});
        }
        const int bells[8] = {76, 72, 74, 79, 76, 71, 72, 69};
        for (int i = 0; i < 8; ++i) {
            const double at = i * 2 * beat;
            const float hz = midiHz(bells[i]);
            playNote(t, {at, 0.0, hz, 0.14f, Wave::Sine, 0.003f, 1.5f, 0.5f});
            playNote(t, {at, 0.0, hz * 2.76f, 0.04f, Wave::Sine, 0.003f, 0.6f, 0.15f});
        }
    });
}

ClipRef ClipSynth::engineHum() {
    return composed("engine", 1.0, true, 0.7f, [](Track& t) {
        // Every partial is a whole number of hertz, so exactly one second is a perfect loop. The
        // odd firing harmonics carry the diesel growl; the 15 Hz pulse is the cylinders.
        const int base = 45;
        for (size_t i = 0; i < t.s.size(); ++i) {
            const double time = double(i) / kRate;
            double v = 0;
            for (int k = 1; k <= 12; ++k) v += (k % 2 ? 1.0 : 0.5) / k * std::sin(kTwoPi * base * k * time + k * 0.7);
            const double pulse = 1.0 + 0.3 * std::sin(kTwoPi * 15 * time);
            t.s[i] = float(v * pulse);
        }
    });
}

}  // namespace sl
