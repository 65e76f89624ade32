#pragma once
// Sound clips synthesised at start-up from recipes; the game ships no audio files.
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
//             "lowpass": hz | [from, to],  "highpass": hz | [from, to],
//             "repeat": {"count": n, "every": s},                 the hit (or phrase) again
//             "notes": [[pitch, start, length (, velocity)], ...], instead of freq/length
//             "root": hz | "C4",  "bend": semitones,              note pitch base, glide
//             "density": clicks per second (crackle, 40) }
//   A note pitch is a number of semitones above "root" or a note name such as "F#5".
//   In a loop, sound that runs past "duration" wraps to the start; a layer with neither
//   "length" nor "notes" is a drone lasting the whole loop (no envelope, its frequency and
//   rates rounded to whole cycles per loop so the seam is inaudible).
//
// Synthesis is deterministic: the same recipe always gives the same samples.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng::audio {

inline constexpr int kDefaultSampleRate = 44100;

// Mono samples in [-1, 1].
struct Clip {
    std::vector<float> samples;
    int sampleRate = kDefaultSampleRate;
    bool loop = false;

    double duration() const;
};

class ClipLibrary {
public:
    // Bad recipe data throws std::runtime_error naming the clip and the field.
    static ClipLibrary fromJson(const nlohmann::json& recipes, int sampleRate = kDefaultSampleRate);
    static ClipLibrary fromFile(const std::string& path, int sampleRate = kDefaultSampleRate);

    bool has(const std::string& name) const;
    // Throws std::out_of_range naming the clip when there is none by that name.
    const Clip& get(const std::string& name) const;
    // The length the recipe gives, in seconds.
    double duration(const std::string& name) const;
    // Sorted.
    std::vector<std::string> names() const;

private:
    struct Entry {
        Clip clip;
        double duration = 0;
    };
    const Entry& entry(const std::string& name) const;

    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace eng::audio
