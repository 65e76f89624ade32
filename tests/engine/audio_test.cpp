/*
 * Checks sound synthesis and mixing by measuring the samples that come out, with no audio device
 * involved. Recipes, written inline as JSON or read from the game's sound set, go through
 * ClipLibrary and come back as clips, which small gauges for level, pitch and roughness then
 * judge. The mixer tests work the other way round: they hand-build clips whose values are easy to
 * predict, play them, and read the interleaved output frame by frame. Mixer state moves on only as
 * frames are rendered, so the order and size of the render calls are part of each test. The
 * sound-set tests share one library, loaded once for the suite.
 */
#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using eng::audio::Clip;
using eng::audio::ClipLibrary;
using eng::audio::Mixer;
using nlohmann::json;

// The mixer tests count on a clip at this rate advancing exactly one sample per output frame.
constexpr int kRate = eng::audio::kDefaultSampleRate;

// Uses the source directory given by the build when there is one. Otherwise the path is worked out
// from this source's own location, two directories up, so it holds only while the tests stay at
// that depth.
std::string soundsPath() {
#ifdef CARCARE_SOURCE_DIR
    return std::string(CARCARE_SOURCE_DIR) + "/assets/sounds.json";
#else
    return (std::filesystem::path(__FILE__).parent_path() / "../../assets/sounds.json").string();
#endif
}

// The top-level keys of the text become the clip names. Malformed JSON throws from the parser,
// before any recipe is looked at.
ClipLibrary library(const char* text) {
    return ClipLibrary::fromJson(json::parse(text));
}

// Seconds to sample index, clamped to the clip.
std::size_t at(const Clip& c, double seconds) {
    // At 1000 samples per second, 0.25 s is index 250. The result can equal the sample count, so
    // it is good as an end bound but not always as an index.
    return std::min(c.samples.size(), std::size_t(std::lround(seconds * c.sampleRate)));
}

// The default end is far beyond any clip and relies on at() to clamp it, so rms(c) covers the
// whole clip. A full-scale sine reads about 0.707.
double rms(const Clip& c, double from = 0, double to = 1e9) {
    std::size_t a = at(c, from), b = at(c, to);
    double sum = 0;
    for (std::size_t i = a; i < b; ++i)
        sum += double(c.samples[i]) * c.samples[i];
    // A window with no samples reads as silence instead of dividing by zero.
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

float peak(const Clip& c) {
    float p = 0;
    for (float v : c.samples)
        p = std::max(p, std::abs(v));
    return p;
}

// Upward zero crossings per second: the pitch of a plain tone, a brightness gauge for noise.
double crossingRate(const Clip& c, double from, double to) {
    // A 440 Hz tone over 0.8 s gives 352 crossings, and 352 / 0.8 is 440 again. The window must
    // hold at least one sample, because its length is the divisor.
    std::size_t a = at(c, from), b = at(c, to);
    int n = 0;
    for (std::size_t i = a + 1; i < b; ++i)
        if (c.samples[i - 1] < 0 && c.samples[i] >= 0) ++n;
    return n / (double(b - a) / c.sampleRate);
}

// The yardstick for loop seams: the biggest jump between neighbours inside the clip. The jump from
// the last sample back to the first is left out, since that is the one callers compare against it.
float largestStep(const Clip& c) {
    float s = 0;
    for (std::size_t i = 1; i < c.samples.size(); ++i)
        s = std::max(s, std::abs(c.samples[i] - c.samples[i - 1]));
    return s;
}

// ---------------------------------------------------------------- the game's sound set

class SoundAssets : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, so the sound set is not loaded again for each
    // test. Tests get it as const and cannot disturb one another.
    static void SetUpTestSuite() {
        lib_ = std::make_unique<ClipLibrary>(ClipLibrary::fromFile(soundsPath()));
    }
    static void TearDownTestSuite() { lib_.reset(); }
    static const ClipLibrary& lib() { return *lib_; }

  private:
    // Held by pointer so that loading waits for the suite's setup instead of happening during
    // static initialisation. lib() may be called only between setup and teardown.
    static inline std::unique_ptr<ClipLibrary> lib_;
};

// A lower bound on the sound set, not a full list: the library may hold more, such as the finale
// loops named below.
const std::vector<std::string> kSceneClips = {
    "touch",  "click",     "pop",        "whoosh",    "celebrate", "cheer1",  "cheer2",
    "cheer3", "cheer4",    "car",        "car_start", "horn",      "spray",   "rub",
    "drip",   "bubbles",   "sparks",     "hammer",    "wrench",    "pour",    "steam",
    "drill",  "zip",       "spraypaint", "sticker",   "music",     "ad_open", "ad_close",
    "error",  "hammering", "stitch",     "ratchet",   "glug",      "screw"};
// Compared with each clip's loop flag in both directions, so adding a looping recipe, or changing
// whether one loops, means changing this set too.
const std::set<std::string> kLoops = {
    "car",        "spray", "rub",          "sparks",           "pour",
    "spraypaint", "music", "hammering",    "stitch",           "ratchet",
    "glug",       "screw", "finale_crowd", "finale_show_beat", "finale_ride_beat",
    "lullaby"};

TEST_F(SoundAssets, ProvidesEveryClipTheScenesUse) {
    for (const auto& name : kSceneClips)
        EXPECT_TRUE(lib().has(name)) << name;
}

TEST_F(SoundAssets, EveryClipIsAudibleBalancedAndAsLongAsItsRecipe) {
    for (const auto& name : lib().names()) {
        SCOPED_TRACE(name);
        const Clip& c = lib().get(name);
        // Fatal, because the level checks below mean nothing without samples.
        ASSERT_FALSE(c.samples.empty());
        EXPECT_EQ(c.sampleRate, kRate);
        // The recipe gives seconds but a clip holds whole samples, so the two may differ by up to
        // one sample period.
        EXPECT_NEAR(c.duration(), lib().duration(name), 1.0 / kRate);
        EXPECT_TRUE(std::all_of(c.samples.begin(), c.samples.end(),
                                [](float v) { return std::isfinite(v) && std::abs(v) <= 1.0f; }));
        // A single spike could satisfy the peak bound below on its own, so the average level is
        // checked as well.
        EXPECT_GT(rms(c), 0.02);
        // Balanced: loud enough to hear, never near clipping.
        EXPECT_GE(peak(c), 0.3f);
        EXPECT_LE(peak(c), 0.75f);
    }
}

TEST_F(SoundAssets, LoopsAreMarkedAndOneShotsStartAndEndSilently) {
    for (const auto& name : lib().names()) {
        SCOPED_TRACE(name);
        const Clip& c = lib().get(name);
        EXPECT_EQ(c.loop, kLoops.contains(name));
        if (c.loop) {
            // The seam is no rougher than the roughest step inside the clip.
            EXPECT_LE(std::abs(c.samples.back() - c.samples.front()), largestStep(c) * 1.01f);
        } else {
            // A one-shot begins from silence and returns to it, so starting or ending away from
            // zero would be heard as a click.
            EXPECT_LT(std::abs(c.samples.front()), 0.01f);
            EXPECT_LT(std::abs(c.samples.back()), 0.01f);
        }
    }
}

TEST_F(SoundAssets, MusicIsAGentleLoopOfEightToSixteenSeconds) {
    const Clip& music = lib().get("music");
    EXPECT_GE(music.duration(), 8.0);
    EXPECT_LE(music.duration(), 16.0);
    // The music sits beneath the effects, so its peak has a lower ceiling than the 0.75 allowed to
    // clips in general, and must also stay under some typical effects.
    EXPECT_LT(peak(music), 0.45f);
    for (const auto& name : {"touch", "celebrate", "cheer1", "horn"})
        EXPECT_LT(peak(music), peak(lib().get(name))) << name;
    // It plays throughout: no silent stretch of a quarter second.
    for (double t = 0; t + 0.25 <= music.duration(); t += 0.25)
        EXPECT_GT(rms(music, t, t + 0.25), 0.01) << "at " << t;
}

// Samples are compared for exact equality across two separate loads, so noise must come from a
// repeatable seed and never from the clock or from state left over by an earlier synthesis.
TEST_F(SoundAssets, SynthesisIsDeterministic) {
    ClipLibrary again = ClipLibrary::fromFile(soundsPath());
    for (const auto& name : lib().names())
        EXPECT_EQ(lib().get(name).samples, again.get(name).samples) << name;
}

// ---------------------------------------------------------------- recipe behaviour

TEST(SynthRecipe, TonesHaveTheRequestedPitch) {
    struct Case {
        const char* layer;
        double hz;
    };
    // A note is pitch, start and length. A pitch is either a name, with A4 at 440 Hz, or a number
    // of semitones from the root: 12 above 220 doubles it to 440, and -12 from A4 halves it to
    // 220. C#5 is four semitones above A4, 440 * 2^(4/12) = 554.37.
    const Case cases[] = {
        {R"({"source": "sine", "freq": 440, "length": 1})", 440},
        {R"({"source": "square", "freq": 220, "length": 1})", 220},
        {R"({"source": "saw", "freq": 330, "length": 1})", 330},
        {R"({"source": "triangle", "freq": 550, "length": 1})", 550},
        {R"({"source": "sine", "notes": [["A4", 0, 1]]})", 440},
        {R"({"source": "sine", "notes": [["C#5", 0, 1]]})", 554.37},
        {R"({"source": "sine", "notes": [["Bb3", 0, 1]]})", 233.08},
        {R"({"source": "sine", "notes": [["B4", 0, 1]]})", 493.88},
        {R"({"source": "sine", "notes": [["D5", 0, 1]]})", 587.33},
        {R"({"source": "sine", "notes": [["E4", 0, 1]]})", 329.63},
        {R"({"source": "sine", "notes": [["F3", 0, 1]]})", 174.61},
        {R"({"source": "sine", "notes": [["G4", 0, 1]]})", 392.00},
        {R"({"source": "sine", "root": 220, "notes": [[12, 0, 1]]})", 440},
        {R"({"source": "sine", "root": "A4", "notes": [[-12, 0, 1]]})", 220},
        {R"({"source": "sine", "notes": [[0, 0, 1]]})", 261.63}, // root defaults to C4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        // The braces directly around the parsed layer make a one-element array, the form "layers"
        // takes, while the string-first pairs outside it become objects.
        json recipe = {{"t", {{"layers", {json::parse(c.layer)}}}}};
        ClipLibrary lib = ClipLibrary::fromJson(recipe);
        // Counting whole crossings over 0.8 s resolves 1.25 Hz, which is inside even the tightest
        // tolerance here, 1.75 Hz for F3.
        EXPECT_NEAR(crossingRate(lib.get("t"), 0.1, 0.9), c.hz, c.hz * 0.01);
    }
}

TEST(SynthRecipe, SweepsGlideFromOneFrequencyToTheOther) {
    // The bend is in semitones over the length of the note: 24 is two octaves, so 200 Hz ends at
    // 800 like the other two.
    auto lib = library(R"({
        "exp": {"layers": [{"source": "sine", "freq": [200, 800], "length": 2}]},
        "lin": {"layers": [{"source": "sine", "freq": [200, 800], "sweep": "lin", "length": 2}]},
        "bend": {"layers": [{"source": "sine", "root": 200, "bend": 24, "notes": [[0, 0, 2]]}]}
    })");
    for (const char* name : {"exp", "lin", "bend"}) {
        SCOPED_TRACE(name);
        const Clip& c = lib.get(name);
        // In a 0.1 s window one crossing is worth 10 Hz, and the pitch moves meanwhile: the linear
        // sweep averages 215 Hz in the first window and 785 in the last. The tolerances leave room
        // for both.
        EXPECT_NEAR(crossingRate(c, 0.0, 0.1), 200, 30);
        EXPECT_NEAR(crossingRate(c, 1.9, 2.0), 800, 60);
    }
    // Halfway, an exponential sweep is at the geometric mean, a linear one at the average.
    EXPECT_NEAR(crossingRate(lib.get("exp"), 0.95, 1.05), 400, 20);
    // The geometric mean is sqrt(200 * 800) = 400 and the average is 500, so with a tolerance of
    // 20 neither sweep can pass for the other.
    EXPECT_NEAR(crossingRate(lib.get("lin"), 0.95, 1.05), 500, 20);
}

TEST(SynthRecipe, DurationComesFromTheRecipe) {
    struct Case {
        const char* recipe;
        double seconds;
    };
    // Without a duration, the clip lasts until its latest sound ends. Three hits 0.25 s apart,
    // each 0.1 long, end at 2 * 0.25 + 0.1 = 0.6; the notes case ends at 0.1 + 1 + 0.5 + 0.3 =
    // 1.9. A stated duration wins either way, padding to 1.5 or cutting to 0.1, and the loop stays
    // at 2 although one layer runs to 2.3.
    const Case cases[] = {
        {R"({"layers": [{"source": "sine", "freq": 300, "start": 0.2, "length": 0.3}]})", 0.5},
        {R"({"layers": [{"source": "sine", "freq": 300, "length": 0.4},
                        {"source": "white", "start": 0.5, "length": 0.25}]})",
         0.75},
        {R"({"layers": [{"source": "white", "length": 0.1,
                         "repeat": {"count": 3, "every": 0.25}}]})",
         0.6},
        {R"({"layers": [{"source": "sine", "start": 0.1,
                         "notes": [["C5", 0, 0.2], ["E5", 0.5, 0.3]],
                         "repeat": {"count": 2, "every": 1}}]})",
         1.9},
        {R"({"duration": 1.5, "layers": [{"source": "sine", "freq": 300, "length": 0.2}]})", 1.5},
        {R"({"duration": 0.1, "layers": [{"source": "sine", "freq": 300, "length": 0.5}]})", 0.1},
        {R"({"loop": true, "duration": 2, "layers": [{"source": "pink"},
            {"source": "sine", "freq": 300, "start": 1.8, "length": 0.5}]})",
         2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        json recipes = {{"t", json::parse(c.recipe)}};
        ClipLibrary lib = ClipLibrary::fromJson(recipes);
        // The recipe's duration is not rounded to samples, so it must match almost exactly; only
        // the rendered clip gets a sample of leeway.
        EXPECT_DOUBLE_EQ(lib.duration("t"), c.seconds);
        EXPECT_NEAR(lib.get("t").duration(), c.seconds, 1.0 / kRate);
    }
}

TEST(SynthRecipe, EnvelopeShapesEachHit) {
    // The four stages share the one second: attack to 0.2, decay to 0.4, sustain at a quarter of
    // the level to 0.8, then release to 1.0. The release lies inside the length and is not added
    // after it.
    auto lib = library(R"({"t": {"layers": [{"source": "sine", "freq": 1000, "length": 1,
        "env": {"attack": 0.2, "decay": 0.2, "sustain": 0.25, "release": 0.2}}]}})");
    const Clip& c = lib.get("t");
    // The crest is measured around 0.2 s, where attack meets decay, and later levels are judged
    // relative to it, so the test does not depend on the absolute gain.
    double top = rms(c, 0.18, 0.22), held = top * 0.25;
    EXPECT_LT(rms(c, 0.0, 0.05), top * 0.3); // rising
    // A straight decay would stand at 0.625 of full level here. Bounding it on both sides catches
    // a decay that never starts as well as one that drops at once to the sustain.
    double decaying = rms(c, 0.29, 0.31);
    EXPECT_LT(decaying, top * 0.7);
    EXPECT_GT(decaying, held * 1.2);
    EXPECT_NEAR(rms(c, 0.45, 0.75), held, held * 0.1);
    EXPECT_LT(rms(c, 0.8, 0.82), held * 1.05); // the release starts where the sustain was
    EXPECT_LT(rms(c, 0.95, 1.0), held * 0.2);
}

TEST(SynthRecipe, RepeatsPlayTheHitAgainAtTheInterval) {
    auto lib = library(R"({"t": {"layers": [{"source": "white", "length": 0.02,
        "repeat": {"count": 4, "every": 0.1}}]}})");
    const Clip& c = lib.get("t");
    for (int k = 0; k < 4; ++k) {
        EXPECT_GT(rms(c, 0.1 * k, 0.1 * k + 0.02), 0.1) << "hit " << k;
        // The fourth hit starts at 0.3 and ends the clip at 0.32, so no gap follows it.
        if (k < 3) {
            // Exactly zero, not merely quiet: nothing may be written between hits.
            EXPECT_EQ(rms(c, 0.1 * k + 0.03, 0.1 * k + 0.09), 0.0) << "gap " << k;
        }
    }
}

TEST(SynthRecipe, FiltersShapeTheBrightness) {
    // The shared seed keeps the underlying noise from being a reason for the differences. The
    // highpass is tried on pink noise, which crosses less than half as often as white, so the
    // filter has to do real work to pass its bound.
    auto lib = library(R"({
        "plain": {"seed": 7, "layers": [{"source": "white", "length": 1}]},
        "low": {"seed": 7, "layers": [{"source": "white", "length": 1, "lowpass": 400}]},
        "high": {"seed": 7, "layers": [{"source": "pink", "length": 1, "highpass": 6000}]},
        "pink": {"seed": 7, "layers": [{"source": "pink", "length": 1}]}
    })");
    // Neighbouring white samples are independent and each is negative half the time, so a step
    // from negative to positive comes up about once in four samples.
    double plain = crossingRate(lib.get("plain"), 0.1, 0.9);
    EXPECT_GT(plain, 9000); // a quarter of the sample rate
    EXPECT_LT(crossingRate(lib.get("low"), 0.1, 0.9), 900);
    double pink = crossingRate(lib.get("pink"), 0.1, 0.9);
    EXPECT_LT(pink, plain * 0.5);
    EXPECT_GT(crossingRate(lib.get("high"), 0.1, 0.9), 6000);
}

TEST(SynthRecipe, GainAndPeakSetTheLevel) {
    // Gain can be set on a layer or on the whole clip, and both scale linearly. Peak fixes the
    // final level whatever came before it, here pulling a layer with a gain of 3 down to 0.3.
    auto lib = library(R"({
        "full": {"layers": [{"source": "sine", "freq": 500, "length": 0.5}]},
        "half": {"layers": [{"source": "sine", "freq": 500, "length": 0.5, "gain": 0.5}]},
        "clip": {"gain": 0.25, "layers": [{"source": "sine", "freq": 500, "length": 0.5}]},
        "peaked": {"peak": 0.3, "layers": [{"source": "saw", "freq": 500, "length": 0.5,
                                            "gain": 3}]}
    })");
    double full = rms(lib.get("full"));
    EXPECT_NEAR(rms(lib.get("half")), full * 0.5, full * 0.001);
    EXPECT_NEAR(rms(lib.get("clip")), full * 0.25, full * 0.001);
    EXPECT_NEAR(peak(lib.get("peaked")), 0.3f, 1e-6f);
}

// Clips a and b differ only in name yet must sound different, while c and d differ in name but
// share a seed and must match. Renaming a clip that has no seed therefore changes its noise.
TEST(SynthRecipe, NoiseIsSeededByNameUnlessGivenASeed) {
    auto lib = library(R"({
        "a": {"layers": [{"source": "white", "length": 0.1}]},
        "b": {"layers": [{"source": "white", "length": 0.1}]},
        "c": {"seed": 5, "layers": [{"source": "white", "length": 0.1}]},
        "d": {"seed": 5, "layers": [{"source": "white", "length": 0.1}]}
    })");
    EXPECT_NE(lib.get("a").samples, lib.get("b").samples);
    EXPECT_EQ(lib.get("c").samples, lib.get("d").samples);
}

TEST(SynthRecipe, LoopsWrapSoundThatRunsPastTheEnd) {
    // Runs from 0.9 to 1.2 s in a clip of 1 s. The loop carries the last 0.2 s round to its
    // beginning, while the one-shot cuts it off.
    const char* layer = R"({"source": "sine", "freq": 440, "start": 0.9, "length": 0.3})";
    json recipes = {{"loop", {{"loop", true}, {"duration", 1.0}, {"layers", {json::parse(layer)}}}},
                    {"once", {{"duration", 1.0}, {"layers", {json::parse(layer)}}}}};
    ClipLibrary lib = ClipLibrary::fromJson(recipes);
    EXPECT_GT(rms(lib.get("loop"), 0.0, 0.15), 0.3);
    EXPECT_EQ(rms(lib.get("once"), 0.0, 0.85), 0.0);
    // The part before the wrap is the same either way.
    EXPECT_NEAR(rms(lib.get("loop"), 0.92, 0.98), rms(lib.get("once"), 0.92, 0.98), 1e-6);
}

TEST(SynthRecipe, WholeLoopLayersJoinSeamlessly) {
    // 101.3 Hz does not fit 0.5 s a whole number of times; the seam must still be smooth.
    auto lib = library(R"({
        "tone": {"loop": true, "duration": 0.5, "layers": [{"source": "sine", "freq": 101.3,
                 "vibrato": {"rate": 4.3, "depth": 0.5}, "tremolo": {"rate": 3.3, "depth": 0.5}}]},
        "noise": {"loop": true, "duration": 0.5, "layers": [{"source": "white"}]}
    })");
    const Clip& tone = lib.get("tone");
    EXPECT_LE(std::abs(tone.samples.back() - tone.samples.front()), largestStep(tone) * 1.01f);
    // No dip where the end is faded over the start (a plain crossfade of noise loses 18%).
    const Clip& noise = lib.get("noise");
    // In a linear crossfade of unrelated noise the power follows t^2 + (1-t)^2, which averages
    // 2/3, so the rms falls to 0.816 of its level. That is the 18% loss, well outside the 8%
    // allowed here.
    EXPECT_NEAR(rms(noise, 0.0, 0.05), rms(noise, 0.1, 0.45), rms(noise) * 0.08);
    // Tremolo moves the tone's own level about, so this comparison needs a wider tolerance than
    // the noise.
    EXPECT_NEAR(rms(tone, 0.0, 0.05), rms(tone, 0.25, 0.3), rms(tone) * 0.2);
}

TEST(SynthRecipe, BadRecipesAreRejectedNamingClipAndField) {
    struct Case {
        const char* recipe;
        const char* field;
    };
    // Each recipe pairs one mistake with the field the message must quote. An unknown key is
    // reported under its own spelling, a pitch on noise is refused and not ignored, and a loop
    // needs a duration because an endless layer cannot supply one. The notes[1] case shows that
    // the index points at the bad note and is not always 0.
    const Case cases[] = {
        {R"({"layers": [{"source": "sinus", "freq": 300, "length": 1}]})", "source"},
        {R"({"layers": [{"freq": 300, "length": 1}]})", "source"},
        {R"({"layers": [{"source": "sine", "freq": 300, "length": -1}]})", "length"},
        {R"({"layers": [{"source": "sine", "freq": 300}]})", "length"},
        {R"({"layers": [{"source": "sine", "length": 1}]})", "freq"},
        {R"({"layers": [{"source": "white", "freq": 300, "length": 1}]})", "freq"},
        {R"({"layers": [{"source": "sine", "freq": 300, "lenght": 1}]})", "lenght"},
        {R"({"layers": [{"source": "sine", "freq": 300, "length": 1, "gain": "loud"}]})", "gain"},
        {R"({"layers": [{"source": "sine", "freq": [300], "length": 1}]})", "freq"},
        {R"({"layers": [{"source": "sine", "freq": 300, "length": 1,
                        "env": {"sustain": 2}}]})",
         "sustain"},
        {R"({"layers": [{"source": "sine", "freq": 300, "length": 1,
                        "repeat": {"count": 0, "every": 1}}]})",
         "count"},
        {R"({"layers": [{"source": "sine", "notes": [["H4", 0, 1]]}]})", "notes[0]"},
        {R"({"layers": [{"source": "sine", "notes": [["C4", 0, 1], ["D4", 1, -1]]}]})", "notes[1]"},
        {R"({"layers": [{"source": "sine", "notes": [["C4", 0]]}]})", "notes[0]"},
        {R"({"layers": []})", "layers"},
        {R"({})", "layers"},
        {R"({"loop": true, "layers": [{"source": "pink"}]})", "duration"},
        {R"({"duration": -2, "layers": [{"source": "pink", "length": 1}]})", "duration"},
        {R"({"layers": [{"source": "pink", "length": 1}], "volume": 1})", "volume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        // A valid recipe sits beside the broken one, so the message has to single out the right
        // clip.
        json fine = json::parse(R"({"layers": [{"source": "sine", "freq": 300, "length": 0.1}]})");
        json recipes = {{"fine", fine}, {"broken_one", json::parse(c.recipe)}};
        // The JSON library's own exceptions do not derive from std::runtime_error. A wrong type,
        // such as a gain of "loud", must therefore be turned into a recipe error, or it escapes
        // this handler and fails the test.
        try {
            ClipLibrary::fromJson(recipes);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("broken_one"), std::string::npos) << msg;
            // Only the opening quote is matched, so the message may carry on past the field before
            // closing it.
            EXPECT_NE(msg.find(std::string("'") + c.field), std::string::npos) << msg;
        }
    }
}

TEST(SynthLibrary, LookupsAndErrors) {
    auto lib = library(R"({
        "b": {"layers": [{"source": "sine", "freq": 300, "length": 0.1}]},
        "a": {"layers": [{"source": "sine", "freq": 300, "length": 0.2}]}
    })");
    // The recipes are written b first, but names come back sorted.
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(lib.has("a"));
    EXPECT_FALSE(lib.has("c"));
    // The mixer borrows clips, so a clip must stay where it is.
    EXPECT_EQ(&lib.get("a"), &lib.get("a"));
    // The unary plus turns each lambda into a plain function pointer, giving both the same type so
    // that one list can hold them.
    for (auto lookup : {+[](const ClipLibrary& l) { l.get("missing_clip"); },
                        +[](const ClipLibrary& l) { l.duration("missing_clip"); }}) {
        // An unknown name is std::out_of_range, which is not a std::runtime_error, so callers can
        // tell a bad lookup from the failed load checked below.
        try {
            lookup(lib);
            ADD_FAILURE() << "found a clip that isn't there";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("missing_clip"), std::string::npos);
        }
    }
    try {
        ClipLibrary::fromFile("/nonexistent/sounds.json");
        ADD_FAILURE() << "opened a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/sounds.json"), std::string::npos);
    }
}

// ---------------------------------------------------------------- mixer

Clip constantClip(float value, int samples, int rate = kRate) {
    // With a constant level, each output sample is simply value times volume, whatever the
    // position in the clip.
    Clip c;
    c.samples.assign(std::size_t(samples), value);
    c.sampleRate = rate;
    return c;
}

// Interleaved stereo.
std::vector<float> render(Mixer& m, int frames) {
    // The filler is a value no test expects, so a frame the mixer leaves unwritten, or adds to
    // instead of overwriting, shows up.
    std::vector<float> out(std::size_t(frames) * Mixer::kChannels, 123.0f);
    m.mix(out.data(), frames);
    return out;
}

TEST(Mixer, VoiceEndsAfterItsClip) {
    Clip clip = constantClip(0.5f, 1000);
    Mixer m;
    int id = m.play(&clip, 1.0f, false);
    ASSERT_GT(id, 0);
    auto first = render(m, 600);
    for (float v : first)
        ASSERT_FLOAT_EQ(v, 0.5f); // both channels, untouched below the knee
    EXPECT_TRUE(m.isPlaying(id));
    auto second = render(m, 600);
    // After 600 frames, 400 samples remain: frame 399 is the last with sound and frame 400 the
    // first silent one. The factor 2 picks the left channel of a frame.
    EXPECT_FLOAT_EQ(second[2 * 399], 0.5f);
    EXPECT_FLOAT_EQ(second[2 * 400], 0.0f);
    EXPECT_FLOAT_EQ(second.back(), 0.0f);
    EXPECT_FALSE(m.isPlaying(id));
}

TEST(Mixer, LoopingVoiceWrapsWithoutAGap) {
    Clip ramp;
    for (int i = 0; i < 100; ++i)
        ramp.samples.push_back(i / 200.0f);
    Mixer m;
    int id = m.play(&ramp, 1.0f, true);
    // Ten and a half passes over 100 samples. The ramp's values all differ, so a sample dropped,
    // doubled or blended at the wrap would show.
    auto out = render(m, 1050);
    for (int f = 0; f < 1050; ++f)
        ASSERT_FLOAT_EQ(out[2 * f], ramp.samples[f % 100]) << f;
    EXPECT_TRUE(m.isPlaying(id));
}

TEST(Mixer, ClipsAtAnotherRateAreResampled) {
    Clip slow = constantClip(0.5f, 1000, kRate / 2);
    Mixer m;
    int id = m.play(&slow, 1.0f, false);
    // At half the rate, 1000 samples last 2000 frames, so the voice is alive after 1990 and
    // finished by 2010.
    render(m, 1990);
    EXPECT_TRUE(m.isPlaying(id));
    render(m, 20);
    EXPECT_FALSE(m.isPlaying(id));
}

TEST(Mixer, VolumesScaleTheOutput) {
    Clip clip = constantClip(0.8f, kRate);
    Mixer m;
    int id = m.play(&clip, 0.5f, false);
    // A new voice starts at its full volume, 0.8 * 0.5 = 0.4, with no fade-in; only later changes
    // are smoothed.
    EXPECT_FLOAT_EQ(render(m, 10)[0], 0.4f);
    m.setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(m.masterVolume(), 0.5f);
    auto out = render(m, 1000); // the change is smoothed, then settles
    EXPECT_LT(out[0], 0.4f);
    EXPECT_GT(out[0], 0.2f);
    EXPECT_FLOAT_EQ(out.back(), 0.2f);
    m.setVolume(id, 0.25f);
    // Voice and master volume multiply: 0.8 * 0.25 * 0.5 = 0.1.
    EXPECT_FLOAT_EQ(render(m, 1000).back(), 0.1f);
}

TEST(Mixer, StopFadesOutOnlyThatVoice) {
    Clip a = constantClip(0.3f, kRate), b = constantClip(0.2f, kRate);
    Mixer m;
    int ida = m.play(&a, 1.0f, true);
    int idb = m.play(&b, 1.0f, true);
    EXPECT_NE(ida, idb);
    m.stop(ida);
    // The voice counts as stopped at once, although its fade-out is still to be rendered.
    EXPECT_FALSE(m.isPlaying(ida));
    EXPECT_TRUE(m.isPlaying(idb));
    auto out = render(m, 1000);
    EXPECT_GT(out[0], 0.4f);             // fading, not cut: no click
    EXPECT_FLOAT_EQ(out[2 * 999], 0.2f); // gone within a few milliseconds
    m.stop(ida);                         // stale ids are harmless
    m.stopAll();
    EXPECT_FALSE(m.isPlaying(idb));
    EXPECT_FLOAT_EQ(render(m, 1000).back(), 0.0f);
}

// Behind a full-screen advert the game's sounds wait where they are and come back from there.
TEST(Mixer, HeldVoicesFadeOutWaitAndComeBackWhereTheyWere) {
    // Each value tells its position, 0.1 plus index / 10000, so the output shows where in the clip
    // the voice resumed.
    Clip ramp;
    for (int i = 0; i < 4000; ++i)
        ramp.samples.push_back(0.1f + i / 10000.0f);
    Clip click = constantClip(0.3f, 100);
    Mixer m;
    int music = m.play(&ramp, 1.0f, false);
    render(m, 1000);
    // Applies to the voices playing now; one started during the hold is heard as usual.
    m.hold(true);
    auto out = render(m, 1000);
    EXPECT_GT(out[0], 0.1f);               // fading, not cut
    EXPECT_FLOAT_EQ(out[2 * 999], 0.0f);   // then silent
    EXPECT_TRUE(m.isPlaying(music));       // still playing as far as the game knows
    int tap = m.play(&click, 1.0f, false); // a sound started meanwhile plays
    EXPECT_FLOAT_EQ(render(m, 10)[0], 0.3f);
    EXPECT_FLOAT_EQ(render(m, 200).back(), 0.0f);
    EXPECT_FALSE(m.isPlaying(tap));
    // Five times the length of the clip, so a voice that kept advancing in silence would have
    // ended by now.
    render(m, 20000); // however long it holds, the held voice goes nowhere
    EXPECT_TRUE(m.isPlaying(music));
    m.hold(false);
    out = render(m, 2000);
    // Back from a little past where it was held (the fade-out's few milliseconds), fading in.
    EXPECT_LT(out[0], 0.05f);
    // Played 1000, about 220 more while fading out, then 2000 after the hold: near sample 3220,
    // with value 0.422. The tolerance of 0.01 spans 100 samples either way, and the 780 left run
    // out within the next render.
    EXPECT_NEAR(out[2 * 1999], ramp.samples[1000 + 2000 + 220], 0.01f);
    render(m, 1000);
    EXPECT_FALSE(m.isPlaying(music)); // then it ends as it would have
}

TEST(Mixer, ManyLoudVoicesStayInsideRange) {
    Clip up = constantClip(0.9f, kRate), down = constantClip(-0.9f, kRate);
    for (const Clip* clip : {&up, &down}) {
        Mixer m;
        for (int i = 0; i < Mixer::kMaxVoices; ++i)
            m.play(clip, 1.0f, false);
        for (float v : render(m, 256)) {
            ASSERT_LT(std::abs(v), 1.0f);
            ASSERT_GT(std::abs(v), 0.9f); // limited, not silenced
        }
    }
    // A loud sum is turned down, not clipped: a sine keeps its shape instead of squaring off,
    // so only about a fifth of its samples lie near the top.
    Clip sine;
    // Four of these in phase add up to 2.4. Clipped at 1, about three quarters of the samples
    // would lie near the top, far above the 0.3 limit below.
    for (int i = 0; i < kRate; ++i)
        sine.samples.push_back(0.6f * float(std::sin(2 * std::numbers::pi * 100 * i / kRate)));
    Mixer m;
    for (int i = 0; i < 4; ++i)
        m.play(&sine, 1.0f, false);
    auto out = render(m, 4410);
    float top = 0;
    for (float v : out)
        top = std::max(top, std::abs(v));
    auto nearTop =
        std::count_if(out.begin(), out.end(), [&](float v) { return std::abs(v) > 0.95f * top; });
    EXPECT_GT(top, 0.8f);
    EXPECT_LT(double(nearTop) / double(out.size()), 0.3);
}

TEST(Mixer, FullMixerDropsTheOldestOneShot) {
    Clip c = constantClip(0.01f, kRate);
    Mixer m;
    // The music is the oldest voice of all but loops, so it must be passed over when room is
    // needed.
    int music = m.play(&c, 1.0f, true);
    std::vector<int> ids;
    for (int i = 1; i < Mixer::kMaxVoices; ++i)
        ids.push_back(m.play(&c, 1.0f, false));
    // The loop and the one-shots already fill every voice, so this one takes the place of the
    // first one-shot.
    int extra = m.play(&c, 1.0f, false);
    EXPECT_GT(extra, 0);
    EXPECT_TRUE(m.isPlaying(extra));
    EXPECT_TRUE(m.isPlaying(music));
    EXPECT_FALSE(m.isPlaying(ids.front()));
    EXPECT_TRUE(m.isPlaying(ids.back()));
}

TEST(Mixer, NothingToPlay) {
    Clip empty;
    Mixer m;
    // Zero is the id for no voice. Real ids are positive, so a caller can keep the result and ask
    // about it later without a special case.
    EXPECT_EQ(m.play(nullptr), 0);
    EXPECT_EQ(m.play(&empty), 0);
    EXPECT_FALSE(m.isPlaying(0));
    // With no voices the buffer must still be written, replacing the filler with silence.
    auto out = render(m, 64);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

} // namespace
