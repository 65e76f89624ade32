/*
 * Keeps a fixed set of voices, each a read position in a borrowed clip with a gain that chases a
 * target, and sums them into stereo frames. play() fills a slot, while stop(), setVolume() and
 * hold() change flags and targets. mix() does the moving: it steps the gains, frees voices that
 * have ended or faded out, then puts the sum through master volume, limiter and soft clip. The
 * limiter's level carries over between mix() calls, so consecutive blocks join smoothly.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng::audio {

namespace {

constexpr float kKnee = 0.75f;  // below this the mix passes untouched
constexpr float kLimit = 0.95f; // the limiter keeps peaks under this

// An input of 1.0 bends to 0.75 + 0.25 * tanh(1), about 0.94.
float softClip(float x) {
    float a = std::abs(x);
    if (a <= kKnee) return x;
    // tanh joins the straight line with the same slope and never reaches 1.
    float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return std::copysign(std::min(bent, 0.99999f), x);
}

float approach(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

} // namespace

Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate), rampStep_(1.0f / (0.005f * float(sampleRate))),
      limiterRelease_(std::exp(-1.0f / (0.3f * float(sampleRate)))) {
    if (sampleRate <= 0) throw std::invalid_argument("mixer sample rate must be positive");
}

int Mixer::play(const Clip* clip, float volume, bool loop) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (!v.clip) {
            slot = &v;
            break;
        }
    if (!slot) {
        // Oldest first: fading or one-shot voices are missed less than a loop.
        auto rank = [](const Voice& v) { return v.stopping ? 0 : v.loop ? 2 : 1; };
        // A fading voice with id 9 goes before a one-shot with id 3; ids count upwards, so the
        // lower one is older.
        auto before = [&](const Voice& a, const Voice& b) {
            return rank(a) != rank(b) ? rank(a) < rank(b) : a.id < b.id;
        };
        slot = &*std::min_element(voices_.begin(), voices_.end(), before);
    }
    // Gain and target start equal, so a new voice has no fade-in and keeps its attack.
    float v = std::max(volume, 0.0f);
    *slot = Voice{clip, nextId_++, loop, false, 0.0, double(clip->sampleRate) / sampleRate_, v, v};
    return slot->id;
}

// Stopping voices are passed over, so a voice fading out can't be revived by setVolume().
Mixer::Voice* Mixer::find(int id) {
    for (Voice& v : voices_)
        if (v.clip && v.id == id && !v.stopping) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(int id) const {
    for (const Voice& v : voices_)
        if (v.clip && v.id == id && !v.stopping) return &v;
    return nullptr;
}

void Mixer::stop(int id) {
    if (Voice* v = find(id)) {
        v->stopping = true;
        v->target = 0;
    }
}

void Mixer::stopAll() {
    for (Voice& v : voices_)
        if (v.clip) {
            v.stopping = true;
            v.target = 0;
        }
}

bool Mixer::isPlaying(int id) const {
    return find(id) != nullptr;
}

void Mixer::setVolume(int id, float volume) {
    // A held voice takes the new volume as the one to return to, which keeps it silent until
    // released.
    if (Voice* v = find(id)) (v->held ? v->heldTarget : v->target) = std::max(volume, 0.0f);
}

void Mixer::hold(bool on) {
    for (Voice& v : voices_) {
        // Skipping voices already in the wanted state matters: a second hold(true) would save the
        // zero target as the volume to come back to.
        if (!v.clip || v.stopping || v.held == on) continue;
        v.held = on;
        if (on) {
            v.heldTarget = v.target;
            v.target = 0;
        } else {
            v.target = v.heldTarget;
        }
    }
}

void Mixer::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + std::size_t(frames) * kChannels, 0.0f);

    for (Voice& v : voices_) {
        if (!v.clip || (v.held && v.gain <= 0.0f)) continue;
        const float* s = v.clip->samples.data();
        const std::size_t n = v.clip->samples.size();
        const double len = double(n);
        for (int f = 0; f < frames; ++f) {
            std::size_t i = std::size_t(v.pos);
            float frac = float(v.pos - double(i));
            float a = s[i];
            // The last sample blends towards the first in a loop, or towards silence in a
            // one-shot.
            float b = i + 1 < n ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            float x = (a + (b - a) * frac) * v.gain;
            out[2 * f] += x;
            out[2 * f + 1] += x;
            v.pos += v.step;
            if (v.gain != v.target) v.gain = approach(v.gain, v.target, rampStep_);
            if (v.pos >= len) {
                if (!v.loop) {
                    v.clip = nullptr; // ended: isPlaying turns false with the last sample
                    break;
                }
                // Keeps the fraction, so the loop stays in time.
                v.pos = std::fmod(v.pos, len);
            }
            if (v.stopping && v.gain <= 0.0f) {
                v.clip = nullptr;
                break;
            }
            if (v.held && v.gain <= 0.0f) break; // faded out: waits here
        }
    }

    // A loud sum is turned down as a whole (instant attack, slow release) rather than clipped,
    // which would distort it; the soft knee rounds off what is left.
    for (int f = 0; f < frames; ++f) {
        if (masterGain_ != master_) masterGain_ = approach(masterGain_, master_, rampStep_);
        float l = out[2 * f] * masterGain_, r = out[2 * f + 1] * masterGain_;
        // A peak of 1.9 gives a gain of 0.5, which then creeps back as the remembered peak decays.
        limiterPeak_ = std::max(std::max(std::abs(l), std::abs(r)), limiterPeak_ * limiterRelease_);
        float g = limiterPeak_ > kLimit ? kLimit / limiterPeak_ : 1.0f;
        out[2 * f] = softClip(l * g);
        out[2 * f + 1] = softClip(r * g);
    }
}

} // namespace eng::audio
