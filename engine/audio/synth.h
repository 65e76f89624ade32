#pragma once
// Sound clips synthesised from short recipes; the game ships no audio files.
//
// Recipe file: a JSON object mapping clip name -> recipe. Times are in seconds.
//   recipe: { "layers": [layer, ...],        required, mixed together
//             "loop": bool,                  designed to repeat seamlessly (default false)
//             "duration": s,                 required for loops; otherwise end of last layer
//             "peak": 0..1,                  scale the finished clip to this peak level
//             "gain": g, "seed": n }         overall gain (1); noise seed (from the name)
//   layer:  { "source": "sine" | "square" | "triangle" | "saw" | "white" | "pink" | "crackle",
//             "start": s (0), "length": s,   one hit, envelope included
//             "gain": g (1),
//             "env": {"attack": s, "decay": s, "sustain": 0..1, "release": s},
//             "freq": hz | [from, to],  "sweep": "exp" | "lin",    tones only
//             "vibrato": {"rate": hz, "depth": semitones},        tones only
//             "duty": 0..1 (square, 0.5),
//             "tremolo": {"rate": hz, "depth": 0..1},
//             "lowpass": hz | [from, to],  "highpass": hz | [from, to],   12 dB/octave
//             "repeat": {"count": n, "every": s},                 identical copies of the hit
//             "notes": [[pitch, start, length (, velocity)], ...], instead of freq/length
//             "root": hz | "C4",  "bend": semitones,              note pitch base, glide
//             "density": clicks per second (crackle, 40) }
//   A note pitch is a number of semitones above "root" (default "C4") or a note name such as
//   "F#5"; note starts are relative to the layer's start. Unknown fields are errors.
//   In a loop, sound that runs past "duration" wraps to the start; a layer with neither
//   "length" nor "notes" is a drone lasting the whole loop (no envelope, its frequency and
//   rates rounded to whole cycles per loop so the seam is inaudible).
//
// Synthesis is deterministic: the same recipe always gives the same samples.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng::audio {

namespace detail {
struct Recipe;
}

inline constexpr int kDefaultSampleRate = 44100;

// Mono samples in [-1, 1].
struct Clip {
    std::vector<float> samples;
    int sampleRate = kDefaultSampleRate;
    bool loop = false;

    double duration() const;
};

// Recipes are all checked on loading, but a clip is synthesised the first time get() asks for
// it, so start-up stays fast; synthesizeAll() does them all at once. Because get() may build a
// clip, don't call it from two threads at once. Returned clips stay put while the library lives.
class ClipLibrary {
  public:
    // Bad recipe data throws std::runtime_error naming the clip and the field.
    static ClipLibrary fromJson(const nlohmann::json& recipes, int sampleRate = kDefaultSampleRate);
    static ClipLibrary fromFile(const std::string& path, int sampleRate = kDefaultSampleRate);

    bool has(const std::string& name) const;
    // Throws std::out_of_range naming the clip when there is none by that name.
    const Clip& get(const std::string& name) const&;
    const Clip& get(const std::string& name) const&& = delete; // the clip would dangle
    // The length the recipe gives, in seconds; never synthesises.
    double duration(const std::string& name) const;
    // Sorted.
    std::vector<std::string> names() const;
    void synthesizeAll() const;

  private:
    struct Entry {
        std::shared_ptr<const detail::Recipe> recipe;
        double duration = 0;
        mutable std::optional<Clip> clip;
    };
    const Entry& entry(const std::string& name) const;

    std::map<std::string, Entry, std::less<>> entries_;
    int sampleRate_ = kDefaultSampleRate;
};

} // namespace eng::audio
