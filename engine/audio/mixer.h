#pragma once
// Mixes playing clips into interleaved stereo float frames (left, right) at the mixer's rate,
// 44100 Hz by default. Mono clips go to both channels equally.
//
// Not thread-safe: when mix() runs on an audio callback thread, the caller holds one lock
// around every call (play, stop, mix, ...). mix() never allocates, so the lock is short.
// Clips are borrowed, not owned: a clip must outlive the voices playing it (the game's
// ClipLibrary lives for the whole run).
#include <array>

#include "engine/audio/synth.h"

namespace eng::audio {

class Mixer {
  public:
    static constexpr int kChannels = 2;
    static constexpr int kMaxVoices = 32;

    explicit Mixer(int sampleRate = kDefaultSampleRate);

    // Returns a voice id (> 0; ids are never reused), or 0 when the clip is null or empty.
    // loop decides whether this voice repeats; Clip::loop only says the clip was made for it.
    // With every voice busy, the oldest voice is dropped, preferring one that doesn't loop.
    int play(const Clip* clip, float volume = 1.0f, bool loop = false);
    // Fades out over a few milliseconds; isPlaying(id) is false at once. Unknown ids are ignored.
    void stop(int id);
    void stopAll();
    bool isPlaying(int id) const;
    // Changes are smoothed over a few milliseconds so they don't click.
    void setVolume(int id, float volume);
    void setMasterVolume(float volume); // clamped to [0, 1]
    // On: the voices playing now fade out in a few milliseconds and wait where they are, still
    // playing as far as isPlaying goes; off: they fade back in from there. Voices started while
    // held play as usual.
    void hold(bool on);
    float masterVolume() const { return master_; }
    int sampleRate() const { return sampleRate_; }

    // Writes frames * kChannels floats, overwriting out. Output stays inside (-1, 1): a limiter
    // turns loud sums down and a soft knee rounds off the rest; quiet mixes pass unchanged.
    void mix(float* out, int frames);

  private:
    struct Voice {
        const Clip* clip = nullptr; // null: slot free
        int id = 0;
        bool loop = false;
        bool stopping = false;
        double pos = 0;  // in clip samples
        double step = 1; // clip samples per output frame
        float gain = 0, target = 0;
        bool held = false;
        float heldTarget = 0; // the volume to come back to
    };

    Voice* find(int id);
    const Voice* find(int id) const;

    std::array<Voice, kMaxVoices> voices_{};
    int sampleRate_;
    int nextId_ = 1;
    float master_ = 1.0f;
    float masterGain_ = 1.0f;
    float rampStep_; // largest gain change per frame
    float limiterRelease_;
    float limiterPeak_ = 0;
};

} // namespace eng::audio
