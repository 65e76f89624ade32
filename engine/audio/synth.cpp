/*
 * Turns JSON sound recipes into mono clips. Parser checks every recipe when the library is built
 * and reduces it to a Recipe of layers whose duration is known before any sample exists. The
 * samples are made by synthesize() at the first get(), or ahead of time by synthesizeAll(), and
 * stay in the library entry. Each layer is rendered once into a scratch buffer, through
 * oscillator, envelope and filters, and then added to the clip at each repeat. The synthesis half
 * relies on the parser's limits, such as frequencies and cutoffs above zero.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/file_io.h"

namespace eng::audio {

double Clip::duration() const {
    return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0;
}

namespace detail {

// Guards against typos such as a length of 3000 seconds.
constexpr double kMaxSeconds = 60.0;

// Order matters: isTone() compares against saw, so pitched sources must come before the noise
// ones.
enum class Source { sine, square, triangle, saw, white, pink, crackle };

constexpr bool isTone(Source s) {
    return s <= Source::saw;
}

// Equal ends stand for a fixed value, and the rendering code then skips its sweep work.
struct Range {
    double from = 0, to = 0;
    bool sweeps() const { return from != to; }
};

// Times are in seconds; sustain is a level from 0 to 1.
struct Env {
    double attack = 0.005, decay = 0, sustain = 1, release = 0.02;
};

// Rate is in Hz. Depth is in semitones for vibrato and a share of the level for tremolo; a depth
// of 0 switches the effect off.
struct Mod {
    double rate = 0, depth = 0;
};

// Start and length are seconds within the layer, and velocity scales the level.
struct Note {
    double freq = 0, start = 0, length = 0, velocity = 1;
};

// One sound source with its shaping. It takes one of three forms: a single hit with a length, a
// phrase of notes, or a drone that fills a whole loop.
struct Layer {
    Source source = Source::sine;
    double start = 0;
    double length = 0; // one hit; for notes the phrase length
    bool drone = false;
    double gain = 1;
    Env env;
    Range freq;
    bool expSweep = true;
    double duty = 0.5;
    Mod vibrato, tremolo;
    std::optional<Range> lowpass, highpass;
    int count = 1;
    double every = 0;
    std::vector<Note> notes;
    double bend = 0;
    double density = 40;

    // Time at which the last repeat stops. With start 1, count 3, every 0.5 and length 0.2 that is
    // 1 + 2 * 0.5 + 0.2 = 2.2 seconds.
    double end() const { return start + (count - 1) * every + length; }
};

struct Recipe {
    std::vector<Layer> layers;
    bool loop = false;
    double duration = 0;
    double peak = 0; // 0: leave the level alone
    double gain = 1;
    std::uint32_t seed = 0;
};

} // namespace detail

namespace {

using nlohmann::json;
using namespace detail;

// ---------------------------------------------------------------- parsing

class Parser {
  public:
    explicit Parser(const std::string& clip) : clip_(clip) {}

    // Builds messages such as "sound 'pop', layer 2: 'gain' must be a number", so an author can
    // find the field without a debugger.
    [[noreturn]] void fail(const std::string& field, const std::string& why) const {
        std::string msg = "sound '" + clip_ + "'";
        if (!where_.empty()) msg += ", " + where_;
        msg += ": '" + field + "' " + why;
        throw std::runtime_error(msg);
    }

    // Sets the place that fail() names; an empty text means the recipe itself.
    void at(std::string where) { where_ = std::move(where); }

    // A misspelt optional field would otherwise be ignored and its default used without a word.
    void onlyKeys(const json& obj, std::initializer_list<const char*> allowed) const {
        for (const auto& item : obj.items()) {
            const std::string& key = item.key(); // a plain name: lambdas may capture it
            bool ok = std::any_of(allowed.begin(), allowed.end(),
                                  [&k = key](const char* a) { return k == a; });
            if (!ok) fail(key, "is not a known field");
        }
    }

    // The key must be present; callers test for it first.
    const json& object(const json& parent, const char* key) const {
        const json& v = parent.at(key);
        if (!v.is_object()) fail(key, "must be an object");
        return v;
    }

    // Both bounds are allowed values, so callers that must exclude zero go through positive() or
    // test the result.
    double number(const json& v, const std::string& field, double lo, double hi) const {
        if (!v.is_number()) fail(field, "must be a number");
        double x = v.get<double>();
        if (!std::isfinite(x) || x < lo || x > hi)
            fail(field, "must be between " + show(lo) + " and " + show(hi));
        return x;
    }

    // The fallback is returned as it is, without a range check.
    double number(const json& obj, const char* key, double fallback, double lo, double hi) const {
        return obj.contains(key) ? number(obj.at(key), key, lo, hi) : fallback;
    }

    double required(const json& obj, const char* key, double lo, double hi) const {
        if (!obj.contains(key)) fail(key, "is missing");
        return number(obj.at(key), key, lo, hi);
    }

    double positive(const json& obj, const char* key, double hi) const {
        double x = required(obj, key, 0, hi);
        if (x <= 0) fail(key, "must be greater than 0");
        return x;
    }

    // A single number becomes a range with equal ends, so later code handles one shape for fixed
    // and sweeping values alike.
    Range range(const json& v, const char* key, double lo, double hi) const {
        if (v.is_array()) {
            if (v.size() != 2) fail(key, "must be a number or [from, to]");
            return {number(v[0], key, lo, hi), number(v[1], key, lo, hi)};
        }
        double x = number(v, key, lo, hi);
        return {x, x};
    }

    // A frequency in Hz or a note name such as "C4", "F#5", "Bb3".
    double pitch(const json& v, const std::string& field) const {
        if (v.is_number()) return number(v, field, 1, 20000);
        if (!v.is_string()) fail(field, "must be a frequency or a note name");
        auto f = noteFrequency(v.get<std::string>());
        if (!f) fail(field, "has an unknown note name '" + v.get<std::string>() + "'");
        return *f;
    }

    // Accepts a letter A to G, an optional # or b, and one octave digit. "Bb3" gives semitone 11 -
    // 1 = 10 and MIDI number 12 * 4 + 10 = 58, which is 11 semitones below A4 (69, 440 Hz), or
    // about 233 Hz.
    static std::optional<double> noteFrequency(const std::string& name) {
        static constexpr std::array<int, 7> kSteps{9, 11, 0, 2, 4, 5, 7}; // A..G from C
        if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
        int semitone = kSteps[name[0] - 'A'];
        std::size_t i = 1;
        if (name[i] == '#')
            ++semitone, ++i;
        else if (name[i] == 'b')
            --semitone, ++i;
        // Exactly one character must be left. For "Bb" the length test fails first, so the digit
        // test isn't reached.
        if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
        int midi = 12 * (name[i] - '0' + 1) + semitone;
        return 440.0 * std::exp2((midi - 69) / 12.0);
    }

    // Reads the loop flag before the layers, because layer() treats a missing length as a drone in
    // a loop and as an error elsewhere.
    Recipe recipe(const json& r) {
        at("");
        if (!r.is_object()) fail("recipe", "must be an object");
        onlyKeys(r, {"layers", "loop", "duration", "peak", "gain", "seed"});
        Recipe out;
        if (r.contains("loop")) {
            if (!r.at("loop").is_boolean()) fail("loop", "must be true or false");
            out.loop = r.at("loop").get<bool>();
        }
        out.peak = number(r, "peak", 0, 0, 1);
        out.gain = number(r, "gain", 1, 0, 16);
        // Without a seed the clip's name supplies one, so noise differs between clips yet stays
        // the same from run to run. Renaming such a clip changes its noise.
        out.seed = r.contains("seed") ? std::uint32_t(number(r.at("seed"), "seed", 0, 4294967295.0))
                                      : nameSeed(clip_);
        if (!r.contains("layers")) fail("layers", "is missing");
        const json& layers = r.at("layers");
        if (!layers.is_array() || layers.empty()) fail("layers", "must be a non-empty list");
        for (std::size_t i = 0; i < layers.size(); ++i) {
            at("layer " + std::to_string(i + 1));
            out.layers.push_back(layer(layers[i], out.loop));
        }
        at("");
        // A loop must state its duration, since that is the point where it wraps. A one-shot lasts
        // until its last layer ends unless a duration is given, and a shorter one cuts the layers
        // off.
        if (out.loop) {
            out.duration = positive(r, "duration", kMaxSeconds);
        } else {
            double end = 0;
            for (const Layer& l : out.layers)
                end = std::max(end, l.end());
            out.duration = r.contains("duration") ? positive(r, "duration", kMaxSeconds) : end;
            if (out.duration > kMaxSeconds) fail("duration", "is longer than 60 seconds");
        }
        return out;
    }

  private:
    // Trims the zeros that to_string adds: "0.500000" becomes "0.5", and "60.000000" becomes "60."
    // and then "60".
    static std::string show(double x) {
        std::string s = std::to_string(x);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }

    // Spelled out rather than taken from std::hash, whose values may differ between standard
    // libraries and would change the noise.
    static std::uint32_t nameSeed(const std::string& name) {
        std::uint32_t h = 2166136261u; // FNV-1a
        for (unsigned char c : name)
            h = (h ^ c) * 16777619u;
        return h;
    }

    // Checks the source first, as the fields allowed depend on it, then the shared fields, and
    // then settles which of the three forms the layer has.
    Layer layer(const json& l, bool loop) {
        if (!l.is_object()) fail("layer", "must be an object");
        onlyKeys(l,
                 {"source", "start", "length", "gain", "env", "freq", "sweep", "vibrato", "duty",
                  "tremolo", "lowpass", "highpass", "repeat", "notes", "root", "bend", "density"});
        Layer out;
        if (!l.contains("source")) fail("source", "is missing");
        const json& src = l.at("source");
        static const std::map<std::string, Source> kSources{
            {"sine", Source::sine},      {"square", Source::square}, {"triangle", Source::triangle},
            {"saw", Source::saw},        {"white", Source::white},   {"pink", Source::pink},
            {"crackle", Source::crackle}};
        auto found = src.is_string() ? kSources.find(src.get<std::string>()) : kSources.end();
        if (found == kSources.end()) fail("source", "is not a known source: " + src.dump());
        out.source = found->second;
        bool tone = isTone(out.source);
        // Noise has no pitch, so a pitch field on it is reported instead of being ignored.
        for (const char* key : {"freq", "sweep", "vibrato", "duty", "root", "bend"})
            if (!tone && l.contains(key)) fail(key, "only applies to tones");
        if (out.source != Source::crackle && l.contains("density"))
            fail("density", "only applies to crackle");

        out.gain = number(l, "gain", 1, 0, 16);
        out.density = number(l, "density", 40, 0, 20000);
        out.duty = number(l, "duty", 0.5, 0.01, 0.99);
        out.bend = number(l, "bend", 0, -48, 48);
        if (l.contains("env")) {
            const json& e = object(l, "env");
            onlyKeys(e, {"attack", "decay", "sustain", "release"});
            out.env.attack = number(e, "attack", out.env.attack, 0, kMaxSeconds);
            out.env.decay = number(e, "decay", out.env.decay, 0, kMaxSeconds);
            out.env.sustain = number(e, "sustain", out.env.sustain, 0, 1);
            out.env.release = number(e, "release", out.env.release, 0, kMaxSeconds);
        }
        out.vibrato = mod(l, "vibrato", 12);
        out.tremolo = mod(l, "tremolo", 1);
        if (l.contains("lowpass")) out.lowpass = range(l.at("lowpass"), "lowpass", 10, 22000);
        if (l.contains("highpass")) out.highpass = range(l.at("highpass"), "highpass", 10, 22000);
        if (l.contains("repeat")) {
            const json& r = object(l, "repeat");
            onlyKeys(r, {"count", "every"});
            double count = required(r, "count", 1, 1000);
            if (count != std::floor(count)) fail("count", "must be a whole number");
            out.count = int(count);
            // The spacing is needed from two hits up; for one hit it is multiplied by zero in
            // Layer::end().
            out.every = out.count > 1 ? positive(r, "every", kMaxSeconds)
                                      : number(r, "every", 0, 0, kMaxSeconds);
        }

        bool hasNotes = l.contains("notes");
        if (hasNotes) {
            if (l.contains("length")) fail("length", "can't be used with 'notes'");
            if (l.contains("freq")) fail("freq", "can't be used with 'notes'");
            out.notes = notes(l);
            // The phrase lasts until the latest note end, which needn't be the last note's: notes
            // at 0 for 2 seconds and at 1 for 0.5 seconds give 2.
            for (const Note& n : out.notes)
                out.length = std::max(out.length, n.start + n.length);
        } else {
            if (l.contains("root")) fail("root", "only applies to 'notes'");
            if (l.contains("bend")) fail("bend", "only applies to 'notes'; sweep 'freq' instead");
            if (tone) {
                if (!l.contains("freq")) fail("freq", "is missing");
                out.freq = range(l.at("freq"), "freq", 1, 20000);
            }
            if (l.contains("sweep")) {
                const json& s = l.at("sweep");
                // A value that isn't a string compares unequal to both, so it gets the same
                // message.
                if (s != "exp" && s != "lin") fail("sweep", "must be \"exp\" or \"lin\"");
                out.expSweep = s == "exp";
            }
            if (l.contains("length")) {
                out.length = positive(l, "length", kMaxSeconds);
            } else if (loop) {
                // Marks a layer that sounds through the whole loop and has to join up with itself
                // at the wrap.
                out.drone = true;
                // Without a length the layer fills the loop, which rules out these.
                for (const char* key : {"start", "repeat", "env"})
                    if (l.contains(key)) fail(key, "needs a 'length'");
                // A sweep would jump back to its first value at each wrap, so a drone must hold
                // its pitch and cutoffs.
                auto sweeping = [](const std::optional<Range>& r) { return r && r->sweeps(); };
                if (out.freq.sweeps() || sweeping(out.lowpass) || sweeping(out.highpass))
                    fail("length", "is needed for a sweep");
            } else {
                fail("length", "is missing");
            }
        }
        out.start = number(l, "start", 0, 0, kMaxSeconds);
        // Needs start, repeat and length to be filled in by now, as end() uses them all.
        if (out.end() > kMaxSeconds) fail("length", "ends later than 60 seconds");
        return out;
    }

    // An absent effect gives zero rate and depth, which renderHit() takes as off.
    Mod mod(const json& l, const char* key, double maxDepth) const {
        Mod m;
        if (!l.contains(key)) return m;
        const json& o = object(l, key);
        onlyKeys(o, {"rate", "depth"});
        m.rate = required(o, "rate", 0, 1000);
        m.depth = required(o, "depth", 0, maxDepth);
        return m;
    }

    std::vector<Note> notes(const json& l) const {
        const json& list = l.at("notes");
        if (!list.is_array() || list.empty()) fail("notes", "must be a non-empty list");
        // The default root is middle C, the same pitch that noteFrequency() gives for "C4".
        double root = l.contains("root") ? pitch(l.at("root"), "root") : 261.6255653005986;
        std::vector<Note> out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& n = list[i];
            std::string field = "notes[" + std::to_string(i) + "]";
            if (!n.is_array() || n.size() < 3 || n.size() > 4)
                fail(field, "must be [pitch, start, length] or [pitch, start, length, velocity]");
            Note note;
            // A number is a distance in semitones from the root, so 12 doubles its frequency and
            // -12 halves it. A note name is absolute and ignores the root.
            if (n[0].is_number())
                note.freq = root * std::exp2(number(n[0], field + " pitch", -96, 96) / 12.0);
            else
                note.freq = pitch(n[0], field + " pitch");
            note.start = number(n[1], field + " start", 0, kMaxSeconds);
            note.length = number(n[2], field + " length", 0, kMaxSeconds);
            if (note.length <= 0) fail(field + " length", "must be greater than 0");
            if (n.size() == 4) note.velocity = number(n[3], field + " velocity", 0, 4);
            out.push_back(note);
        }
        return out;
    }

    std::string clip_;
    std::string where_;
};

// ---------------------------------------------------------------- synthesis

// Portable and seeded, so clips are identical everywhere.
class Rng {
  public:
    // Zero is replaced because xorshift can't leave it: every later value would be zero too.
    explicit Rng(std::uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    // Keeps the top 24 bits, which a float holds exactly, so the result can't round up to 1.
    float next01() { return float(step() >> 8) * (1.0f / 16777216.0f); }
    float nextSigned() { return next01() * 2.0f - 1.0f; }

  private:
    std::uint32_t step() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    std::uint32_t s_;
};

// A table is several times faster than std::sin and accurate to ~1e-6.
class SineTable {
  public:
    // The table has one entry more than kSize, because a phase just below 1 interpolates between
    // entries 4095 and 4096.
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            t_[i] = float(std::sin(2 * std::numbers::pi * i / kSize));
    }
    float operator()(double phase) const { // phase in [0, 1)
        double x = phase * kSize;
        int i = int(x);
        float f = float(x - i);
        return t_[i] + (t_[i + 1] - t_[i]) * f;
    }

  private:
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> t_{};
};

// Built at the first call and shared by all oscillators afterwards.
const SineTable& sineTable() {
    static const SineTable table;
    return table;
}

// Softens the steps of square and saw waves so they don't alias into harshness.
double polyBlep(double t, double dt) {
    // Just after the jump the correction runs from -1 at t = 0 up to 0 at t = dt.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the jump it runs from 0 up to 1. A saw subtracts both parts, so its ends at +1
    // and -1 are drawn together to 0 at the wrap.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Oscillator {
  public:
    Oscillator(double duty, double density, int sampleRate, std::uint32_t seed)
        : duty_(duty), rng_(seed), clickChance_(float(density / sampleRate)),
          clickDecay_(float(std::exp(-1.0 / (0.0015 * sampleRate)))) {}

    // Rewinds the wave but leaves the random state alone, so successive noise notes aren't copies
    // of one another.
    void resetPhase() { phase_ = 0; }

    // dt: cycles per sample. The source is a template argument to keep the switch out of
    // the per-sample loop.
    template <Source S> float next(double dt) {
        float v = 0;
        if constexpr (S == Source::sine) {
            v = (*sine_)(phase_);
        } else if constexpr (S == Source::triangle) {
            // At phase 0, p is 0.25 and the value 1 - 4 * 0.25 = 0; at phase 0.25 it reaches the
            // top, 1.
            double p = phase_ + 0.25; // starts at zero, rising
            if (p >= 1.0) p -= 1.0;
            v = float(1.0 - 4.0 * std::abs(p - 0.5));
        } else if constexpr (S == Source::saw) {
            v = float(2.0 * phase_ - 1.0 - polyBlep(phase_, dt));
        } else if constexpr (S == Source::square) {
            // Phase counted from the falling edge, so that polyBlep() sees that edge as its own
            // zero. With a duty of 0.25, phase 0.25 gives 1.0, which wraps to 0.
            double fall = phase_ + 1.0 - duty_;
            if (fall >= 1.0) fall -= 1.0;
            v = float((phase_ < duty_ ? 1.0 : -1.0) + polyBlep(phase_, dt) - polyBlep(fall, dt));
        } else if constexpr (S == Source::white) {
            v = rng_.nextSigned();
        } else if constexpr (S == Source::pink) {
            // Pink noise made by summing white noise through three smoothers of different speeds,
            // which favours the low frequencies.
            float w = rng_.nextSigned();
            b0_ = 0.99765f * b0_ + w * 0.0990460f;
            b1_ = 0.96300f * b1_ + w * 0.2965164f;
            b2_ = 0.57000f * b2_ + w * 1.0526913f;
            v = (b0_ + b1_ + b2_ + w * 0.1848f) * 0.12f; // seldom beyond ±1, like the others
        } else {
            // Each sample has a chance of density / sampleRate to start a click, so density is the
            // average number per second. A new click replaces what is left of the last one.
            if (rng_.next01() < clickChance_)
                click_ = (0.3f + 0.7f * rng_.next01()) * (rng_.next01() < 0.5f ? -1.0f : 1.0f);
            // A click is a burst of noise that dies away with a time constant of 1.5 ms.
            v = click_ * rng_.nextSigned();
            click_ *= clickDecay_;
        }
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= std::floor(phase_);
        return v;
    }

  private:
    const SineTable* sine_ = &sineTable();
    double duty_;
    Rng rng_;
    double phase_ = 0;
    float b0_ = 0, b1_ = 0, b2_ = 0;
    float click_ = 0;
    float clickChance_;
    float clickDecay_;
};

// Attack, decay to sustain, release at the end of each hit; segments shrink to fit short hits.
class Envelope {
  public:
    // Works in samples. At 44100 Hz the default attack and release need 220.5 + 882 = 1102.5
    // samples; a hit of 441 scales both by 0.4, to 88.2 and 352.8, so it still starts and ends
    // quietly.
    Envelope(const Env& e, int samples, int sampleRate) {
        double a = e.attack * sampleRate, r = e.release * sampleRate;
        if (a + r > samples) {
            double k = samples / (a + r);
            a *= k, r *= k;
        }
        double d = e.decay * sampleRate;
        attackEnd_ = float(a), decayEnd_ = float(a + d), releaseStart_ = float(samples - r);
        // A stage of zero length gets an inverse of 0 instead of a division by zero; its branch
        // isn't entered.
        invA_ = a > 0 ? float(1 / a) : 0, invD_ = d > 0 ? float(1 / d) : 0;
        invR_ = r > 0 ? float(1 / r) : 0;
        s_ = float(e.sustain);
        // Decay isn't shortened, so the release may cut into it. Starting from the level reached
        // there avoids a jump. The fields that level() reads must be set before this line.
        releaseFrom_ = level(releaseStart_);
    }

    float operator()(int i) const {
        float t = float(i);
        if (t < releaseStart_) return level(t);
        // The squared fall drops quickly at first and eases into silence.
        float k = std::max(0.0f, 1.0f - (t - releaseStart_) * invR_);
        return releaseFrom_ * k * k;
    }

  private:
    float level(float t) const {
        if (t < attackEnd_) return t * invA_;
        if (t < decayEnd_) {
            float k = 1.0f - (t - attackEnd_) * invD_;
            return s_ + (1.0f - s_) * k * k;
        }
        return s_;
    }

    float attackEnd_, decayEnd_, releaseStart_;
    float invA_, invD_, invR_;
    float s_, releaseFrom_;
};

class Biquad {
  public:
    // Replaces the coefficients but keeps the past samples, so a cutoff can move in the middle of
    // a sound without restarting the filter.
    void set(bool highpass, double cutoff, int sampleRate) {
        // Keeps the cutoff below half the sample rate, where the formulas break down: 22000 Hz at
        // a rate of 44100 becomes 19845.
        double fc = std::clamp(cutoff, 10.0, 0.45 * sampleRate);
        double w = 2 * std::numbers::pi * fc / sampleRate;
        double cw = std::cos(w), alpha = std::sin(w) / std::numbers::sqrt2; // Q = 1/sqrt(2)
        double a0 = 1 + alpha;
        double b1 = highpass ? -(1 + cw) : 1 - cw;
        b0_ = float((highpass ? (1 + cw) / 2 : (1 - cw) / 2) / a0);
        b1_ = float(b1 / a0);
        b2_ = b0_;
        a1_ = float(-2 * cw / a0);
        a2_ = float((1 - alpha) / a0);
    }
    float operator()(float x) {
        // A plain second-order difference equation; the history must be shifted after y is worked
        // out, older values first.
        float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

  private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Filters the buffer in place. A sweep moves by equal ratios, so from 200 to 800 Hz it passes 400
// halfway. That divides by the lower end, which the parser keeps at 10 or more.
void filter(std::vector<float>& buf, const Range& cutoff, bool highpass, int sampleRate) {
    constexpr int kBlock = 32; // sweeping cutoffs are updated this often
    Biquad f;
    const double n = double(buf.size());
    for (std::size_t i = 0; i < buf.size(); ++i) {
        if (i == 0 || (cutoff.sweeps() && i % kBlock == 0))
            f.set(highpass, cutoff.from * std::pow(cutoff.to / cutoff.from, i / n), sampleRate);
        buf[i] = f(buf[i]);
    }
}

// One stretch of sound to render: where it goes in the layer buffer, how many samples it has, and
// its first and last frequency in Hz.
struct Hit {
    std::size_t offset = 0; // samples into the layer buffer
    int length = 0;
    double from = 0, to = 0;
    double velocity = 1;
};

// Moves a rate to a whole number of cycles per loop, and at least one, so the wave ends where it
// began. A rate of 2.3 Hz in a 2 second loop is 4.6 cycles, rounded to 5, or 2.5 Hz. Zero stays
// zero, meaning off.
double snapToLoop(double rate, double loopSeconds) {
    return rate > 0 ? std::max(1.0, std::round(rate * loopSeconds)) / loopSeconds : 0.0;
}

constexpr int kVibratoEvery = 16; // samples between pitch updates

template <Source S>
void renderHit(Oscillator& state, const Layer& layer, const Hit& h, float* out, int sampleRate) {
    // A local copy stays in registers; through the reference every store to out could alias it.
    Oscillator osc = state;
    constexpr bool tone = isTone(S);
    const auto& sine = sineTable();
    const Envelope env(layer.drone ? Env{0, 0, 1, 0} : layer.env, h.length, sampleRate);
    osc.resetPhase();
    const double invSr = 1.0 / sampleRate;
    double f = h.from;
    const bool sweep = h.from != h.to;
    // The factor per sample that takes f from one end to the other over the hit. The length must
    // be above zero, which renderLayer() sees to.
    const double mul = sweep && layer.expSweep ? std::pow(h.to / h.from, 1.0 / h.length) : 1.0;
    const double add = sweep && !layer.expSweep ? (h.to - h.from) / h.length : 0.0;
    // Semitones to octaves, the unit exp2() works in.
    const double vibDepth = layer.vibrato.depth / 12.0;
    const double vibStep = layer.vibrato.rate * invSr * kVibratoEvery;
    const double tremStep = layer.tremolo.rate * invSr;
    const float velocity = float(h.velocity), tremDepth = float(layer.tremolo.depth);
    const bool drone = layer.drone;
    double vib = 0, trem = 0.75; // tremolo starts at full level
    // Half a cycle per sample is the highest pitch the rate can carry; the cap also keeps
    // polyBlep()'s two zones from overlapping.
    double dt = std::min(f * invSr, 0.5);
    for (int i = 0; i < h.length; ++i) {
        if constexpr (tone) {
            // Vibrato is slow, so it is refreshed every few samples instead of every one.
            if ((sweep || vibDepth > 0) && i % kVibratoEvery == 0) {
                dt = f * invSr;
                if (vibDepth > 0) {
                    dt *= std::exp2(vibDepth * sine(vib));
                    vib += vibStep;
                    if (vib >= 1) vib -= 1;
                }
                dt = std::min(dt, 0.5);
            }
            // Moves on at every sample although dt picks it up every 16th, so the sweep still ends
            // on time.
            if (sweep) f = layer.expSweep ? f * mul : f + add;
        }
        float v = osc.next<S>(dt) * velocity;
        // A drone gets no envelope, as a fade would leave a dip at each wrap.
        if (!drone) v *= env(i);
        if (tremDepth > 0) {
            // At the starting phase of 0.75 the sine is -1 and the factor 1; half a cycle later
            // the sine is 1 and the factor 1 - depth.
            v *= 1.0f - tremDepth * (0.5f + 0.5f * sine(trem));
            trem += tremStep;
            if (trem >= 1) trem -= 1;
        }
        out[i] += v;
    }
    // Hands the random state on, so the next hit continues the noise instead of repeating it.
    state = osc;
}

// Renders one repetition of a layer; repeats are identical copies of it, so filtering once
// is enough (the filters are linear).
void renderLayer(Layer layer, std::uint32_t seed, int sampleRate, int loopSamples, int droneTail,
                 std::vector<float>& buf) {
    const double sr = sampleRate;
    std::vector<Hit> hits;
    std::size_t total = 0;
    if (layer.drone) {
        // Measured from the rounded sample count, not the recipe's seconds, so that snapped rates
        // fit the buffer exactly.
        double loopSeconds = loopSamples / sr;
        double f = snapToLoop(layer.freq.from, loopSeconds);
        layer.vibrato.rate = snapToLoop(layer.vibrato.rate, loopSeconds);
        layer.tremolo.rate = snapToLoop(layer.tremolo.rate, loopSeconds);
        // The extra samples past the loop's end are what synthesize() crossfades into its start.
        total = std::size_t(loopSamples + droneTail);
        hits.push_back({0, int(total), f, f, 1});
    } else {
        if (layer.notes.empty()) {
            int length = int(std::lround(layer.length * sr));
            hits.push_back({0, length, layer.freq.from, layer.freq.to, 1});
        } else {
            // The end frequency lies the bend's semitones away, so a bend of 12 slides each note
            // up an octave over its length.
            for (const Note& n : layer.notes)
                hits.push_back({std::size_t(std::lround(n.start * sr)),
                                int(std::lround(n.length * sr)), n.freq,
                                n.freq * std::exp2(layer.bend / 12.0), n.velocity});
        }
        // The buffer reaches to the latest end; overlapping notes share it, since renderHit() adds
        // to what is there.
        for (const Hit& h : hits)
            total = std::max(total, h.offset + std::size_t(h.length));
    }

    buf.assign(total, 0.0f);
    Oscillator osc(layer.duty, layer.density, sampleRate, seed);
    for (const Hit& h : hits) {
        // A very short note can round to no samples at all, and renderHit() divides by the length.
        if (h.length <= 0) continue;
        float* out = buf.data() + h.offset;
        switch (layer.source) {
        case Source::sine:
            renderHit<Source::sine>(osc, layer, h, out, sampleRate);
            break;
        case Source::square:
            renderHit<Source::square>(osc, layer, h, out, sampleRate);
            break;
        case Source::triangle:
            renderHit<Source::triangle>(osc, layer, h, out, sampleRate);
            break;
        case Source::saw:
            renderHit<Source::saw>(osc, layer, h, out, sampleRate);
            break;
        case Source::white:
            renderHit<Source::white>(osc, layer, h, out, sampleRate);
            break;
        case Source::pink:
            renderHit<Source::pink>(osc, layer, h, out, sampleRate);
            break;
        case Source::crackle:
            renderHit<Source::crackle>(osc, layer, h, out, sampleRate);
            break;
        }
    }
    // Filters run over the finished phrase, so they ring on from one note into the next, and a
    // cutoff sweep spans the phrase, not each note.
    if (layer.highpass) filter(buf, *layer.highpass, true, sampleRate);
    if (layer.lowpass) filter(buf, *layer.lowpass, false, sampleRate);
}

// Adds buf * g into out at an offset; in a loop whatever runs past the end wraps to the start.
void addInto(std::vector<float>& out, const std::vector<float>& buf, std::size_t at, float g,
             bool wrap) {
    const std::size_t n = out.size();
    if (!wrap) {
        // A start at or past the end adds nothing, and a part that sticks out is dropped.
        std::size_t count = at < n ? std::min(buf.size(), n - at) : 0;
        for (std::size_t i = 0; i < count; ++i)
            out[at + i] += buf[i] * g;
        return;
    }
    // In a loop of 100 samples, 30 samples at 90 go in as 10 at the end and then 20 from the
    // start; a buffer longer than the loop goes round again. The loop must not be empty.
    at %= n;
    for (std::size_t i = 0; i < buf.size(); at = 0) {
        std::size_t count = std::min(buf.size() - i, n - at);
        for (std::size_t k = 0; k < count; ++k)
            out[at + k] += buf[i + k] * g;
        i += count;
    }
}

Clip synthesize(const Recipe& recipe, int sampleRate, std::vector<float>& buf) {
    Clip clip;
    clip.sampleRate = sampleRate;
    clip.loop = recipe.loop;
    const int n = int(std::lround(recipe.duration * sampleRate));
    clip.samples.assign(std::size_t(n), 0.0f);
    // A duration that rounds to no samples stops here, before the wrapping in addInto() would
    // divide by zero.
    if (n == 0) return clip;
    // The tail is 50 ms, or half the loop when that is shorter.
    const int droneTail = std::min(int(0.05 * sampleRate), n / 2);

    for (std::size_t li = 0; li < recipe.layers.size(); ++li) {
        const Layer& layer = recipe.layers[li];
        // Stepping the seed by layer gives each its own noise, so two equal noise layers don't
        // simply double up. Reordering the layers changes the result.
        renderLayer(layer, recipe.seed + std::uint32_t(li) * 0x9E3779B9u, sampleRate, n, droneTail,
                    buf);
        const float g = float(layer.gain * recipe.gain);
        if (layer.drone) {
            // Crossfade the tail over the head: tones are in phase, noise needs equal power.
            for (std::size_t i = 0; i < std::size_t(droneTail); ++i) {
                // At i = 0 the mix is nearly all tail, whose sample n follows directly on sample n
                // - 1, so the end of the loop runs into its start.
                double x = (double(i) + 0.5) / droneTail, in = x, out = 1 - x;
                if (!isTone(layer.source)) {
                    in = std::sin(x * std::numbers::pi / 2);
                    out = std::cos(x * std::numbers::pi / 2);
                }
                buf[i] = float(buf[i] * in + buf[std::size_t(n) + i] * out);
            }
            // The tail is now part of the head; left in place, addInto() would wrap it round and
            // add it a second time.
            buf.resize(std::size_t(n));
        }
        for (int r = 0; r < layer.count; ++r) {
            // Each time is worked out from the layer's start and then rounded, so rounding errors
            // don't build up over many repeats.
            double at = (layer.start + r * layer.every) * sampleRate;
            addInto(clip.samples, buf, std::size_t(std::lround(at)), g, recipe.loop);
        }
    }

    if (!recipe.loop) { // a hard cut at the end would click
        // Fades the last 2 ms, 88 samples at 44100 Hz, down to a final sample of zero.
        int fade = std::min(n, int(0.002 * sampleRate));
        for (int i = 0; i < fade; ++i)
            clip.samples[std::size_t(n - 1 - i)] *= float(i) / fade;
    }
    float peak = 0;
    for (float v : clip.samples)
        peak = std::max(peak, std::abs(v));
    // Scales the loudest sample to the wanted peak, which cancels the recipe's overall gain but
    // keeps the balance between layers. Silence is left alone, as there is nothing to divide by.
    if (recipe.peak > 0 && peak > 0) {
        float k = float(recipe.peak / peak);
        for (float& v : clip.samples)
            v *= k;
    }
    // Needed when no peak is set, as summed layers can go past 1.
    for (float& v : clip.samples)
        v = std::clamp(v, -1.0f, 1.0f);
    return clip;
}

} // namespace

// Checks every recipe but makes no samples, so a mistake in one shows at loading and not when its
// sound is first wanted.
ClipLibrary ClipLibrary::fromJson(const nlohmann::json& recipes, int sampleRate) {
    if (!recipes.is_object()) throw std::runtime_error("sound recipes must be a JSON object");
    if (sampleRate < 8000 || sampleRate > 192000)
        throw std::runtime_error("sound sample rate out of range: " + std::to_string(sampleRate));
    ClipLibrary lib;
    lib.sampleRate_ = sampleRate;
    for (const auto& [name, value] : recipes.items()) {
        auto recipe = std::make_shared<const Recipe>(Parser(name).recipe(value));
        lib.entries_.emplace(name, Entry{recipe, recipe->duration, std::nullopt});
    }
    return lib;
}

ClipLibrary ClipLibrary::fromFile(const std::string& path, int sampleRate) {
    std::string text, problem;
    if (!readRegularFile(path, 1 << 20, text, problem))
        throw std::runtime_error("sound recipes '" + path + "' " + problem);
    try {
        return fromJson(nlohmann::json::parse(text), sampleRate);
    } catch (const std::exception& e) { // the JSON, or a recipe's range or field: with the file
        throw std::runtime_error("sound recipes '" + path + "': " + e.what());
    }
}

bool ClipLibrary::has(const std::string& name) const {
    return entries_.contains(name);
}

// An unknown name throws out_of_range here, for get() and duration() alike; has() is the way to
// ask first.
const ClipLibrary::Entry& ClipLibrary::entry(const std::string& name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) throw std::out_of_range("no sound clip named '" + name + "'");
    return it->second;
}

// The first call for a name does the synthesis and can take a while; later calls return the clip
// kept in the entry.
const Clip& ClipLibrary::get(const std::string& name) const& {
    const Entry& e = entry(name);
    if (!e.clip) {
        std::vector<float> scratch;
        e.clip = synthesize(*e.recipe, sampleRate_, scratch);
    }
    return *e.clip;
}

// Makes the clips still lacking, so that no later get() has to stop for synthesis.
void ClipLibrary::synthesizeAll() const {
    std::vector<float> scratch; // shared: fresh pages are slow to fault in
    for (const auto& [name, e] : entries_)
        if (!e.clip) e.clip = synthesize(*e.recipe, sampleRate_, scratch);
}

// Comes from the parsed recipe, so asking doesn't trigger synthesis.
double ClipLibrary::duration(const std::string& name) const {
    return entry(name).duration;
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [name, e] : entries_)
        out.push_back(name);
    return out;
}

} // namespace eng::audio
