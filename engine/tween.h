#pragma once
// Tweens: move, rotate or scale one object towards a target over a time or at a speed.
//
//   moveTo(cars, {.x = -0.06f, .speed = 4, .delay = 0.4, .ease = Ease::linear, .local = true,
//                 .onComplete = "CompCar", .onCompleteTarget = gameObject()});
//
// Start values are taken when the delay has run out; a target that names only some
// coordinates keeps the others. A new tween of the same kind on an object replaces the running
// one; different kinds run side by side.
#include <optional>
#include <string>
#include <vector>

#include "engine/ease.h"
#include "engine/game_object.h"

namespace eng {

enum class LoopType { None, Loop, PingPong };

struct TweenArgs {
    std::optional<float> x = {}, y = {}, z = {};
    std::optional<double> time = {};   // seconds; default 1
    std::optional<double> speed = {};  // units (or degrees) per second; wins over time
    double delay = 0;
    Ease ease = Ease::easeOutExpo;
    bool local = false;  // world space by default; scale is always local
    LoopType loop = LoopType::None;
    std::string onComplete = {};               // message sent when the tween ends (each cycle)
    Handle<GameObject> onCompleteTarget = {};  // receiver; the tweened object when empty
};

enum class TweenKind { Move, Rotate, Scale };

class TweenManager {
public:
    void start(GameObject& obj, TweenKind kind, const TweenArgs& args);
    void stop(GameObject& obj);
    void stop(GameObject& obj, TweenKind kind);  // only that kind; the others run on
    void pause(GameObject& obj);
    void resume(GameObject& obj);
    bool running(const GameObject& obj) const;
    size_t count() const { return tweens_.size(); }
    // Advance by dt; sends completion messages. Called once per frame by the engine.
    void advance(double dt, long frame);
    void clear() { tweens_.clear(); }

private:
    struct Tween {
        Handle<GameObject> object;
        TweenKind kind;
        TweenArgs args;
        long createdFrame = 0;
        double delayLeft = 0;
        double elapsed = 0;
        double duration = 1;
        bool begun = false;
        bool paused = false;
        bool forward = true;
        Vec3 from, to;
    };
    void begin(Tween& t, GameObject& o);
    static Vec3 read(const GameObject& o, TweenKind k, bool local);
    static void write(GameObject& o, TweenKind k, bool local, Vec3 v);
    std::vector<Tween> tweens_;
};

// Game-facing helpers on the running engine.
void moveTo(GameObject& obj, const TweenArgs& args);
void rotateTo(GameObject& obj, const TweenArgs& args);
void scaleTo(GameObject& obj, const TweenArgs& args);
void stopTweens(GameObject& obj);
void stopTweens(GameObject& obj, TweenKind kind);
void pauseTweens(GameObject& obj);
void resumeTweens(GameObject& obj);

}  // namespace eng
