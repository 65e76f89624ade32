#pragma once
// What the main camera shows of a scene, copied out of it, and the order it is drawn in.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/sdl/particle_motion.h"

namespace eng::sdl {

// What the main camera shows of a scene, copied out of it: it can be drawn after the scene has
// changed, or by another renderer on another thread, and draws the picture of that moment.
struct SceneLook {
    enum class Kind { Sprite, Text, Particles, Joystick };
    struct Drawable { // a component's drawing fields, by its own names; only its kind's set
        Kind kind;
        int order;
        float z;
        int sequence; // scene order
        Affine matrix;
        long serial = 0;
        std::string image, text, align;
        Color color, outlineColor, knobColor;
        Vec2 size, pivot, textureOffset, knob; // size: a sprite's drawn size
        Rect clip;
        bool flipX = false;
        bool free = false; // backdrop or screen edge: drawn past the safe area too
        float fontSize = 0, outline = 0, radius = 0, knobRadius = 0;
        size_t first = 0, count = 0;  // particles: their range in `particles`
        size_t shapes = 0, kinds = 0; // particles: the range of their shapes in `shapes`
        unsigned seed = 0;
        double time = 0;
    };
    struct Shape { // a particle shape and the local size of one particle
        std::string image;
        Vec2 size;
    };
    const Engine* engine = nullptr; // whose scene it shows (not to be read from other threads)
    Vec2 screen;
    bool hasCamera = false;
    Color background;
    Rect viewport;               // in SDL pixels (origin top left)
    Rect safe;                   // the safe area, the same way: all else is cut to it
    float k = 1, ox = 0, oy = 0; // SDL pixel = (ox + k x, oy - k y)
    std::vector<Drawable> drawables;
    std::vector<Particle> particles;
    std::vector<Shape> shapes;

    // Looks at the scene as the main camera shows it on a screen of that many pixels; what
    // the last look held keeps its room.
    void take(Engine& engine, Vec2 screen);
};

// The order things are drawn in (of a SceneLook::Drawable or anything with its three
// fields): sorting order, then farther first (larger z), then scene order.
template <class T> bool drawnBefore(const T& a, const T& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    return a.sequence < b.sequence;
}

} // namespace eng::sdl
