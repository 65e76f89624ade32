#pragma once
// Tweens: move, rotate or scale one object towards a target over a time or at a speed.
//
//   moveTo(cars, {.x = -0.06f, .speed = 4, .delay = 0.4, .ease = Ease::linear, .local = true,
//                 .onComplete = "CompCar", .onCompleteTarget = gameObject()});
//
// Start values are taken when the delay has run out; a target that names only some
// coordinates keeps the others. A new tween of the same kind on an object replaces the running
// one; different kinds run side by side.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ease.h"
#include "engine/game_object.h"

namespace eng {

enum class LoopType { None, Loop, PingPong };

struct TweenArgs {
    std::optional<float> x = {}, y = {}, z = {};
    std::optional<double> time = {};  // seconds; default 1
    std::optional<double> speed = {}; // units (or degrees) per second; wins over time
    double delay = 0;
    Ease ease = Ease::easeOutExpo;
    bool local = false; // world space by default; scale is always local
    LoopType loop = LoopType::None;
    std::string onComplete = {};              // message sent when the tween ends (each cycle)
    Handle<GameObject> onCompleteTarget = {}; // receiver; the tweened object when empty
};

enum class TweenKind { Move, Rotate, Scale };

// Running tweens in start order (the order they step and report in), indexed by object and
// kind so that a start, a stop or a look at one object never walks the others.
class TweenManager {
  public:
    void start(GameObject& obj, TweenKind kind, const TweenArgs& args);
    void stop(GameObject& obj);
    void stop(GameObject& obj, TweenKind kind); // only that kind; the others run on
    void pause(GameObject& obj);
    void resume(GameObject& obj);
    bool running(const GameObject& obj) const;
    size_t count() const { return tweens_.size() - stopped_; }
    // Advance by dt; sends completion messages. Called once per frame by the engine.
    void advance(double dt, long frame);
    void clear();

    enum class Target : uint8_t { LocalPosition, LocalEuler, LocalScale, Position, Euler };

  private:
    using Slots = std::array<int32_t, 3>; // per kind: index in tweens_, or -1
    struct Tween {
        Handle<GameObject> object;       // reset when stopped, replaced or done; swept by advance
        const GameObject* key = nullptr; // the index entry's key
        Slots* slots = nullptr;          // the index entry (map nodes do not move)
        TweenKind kind = TweenKind::Move;
        bool begun = false;
        bool paused = false;
        bool forward = true;
        bool local = false;
        Target target = Target::Position; // what a step writes
        uint8_t named = 0;                // bits x, y, z: the coordinates the target gives
        Ease ease = Ease::easeOutExpo;
        long createdFrame = 0;
        double delayLeft = 0;
        double elapsed = 0;
        double duration = 1;
        Vec3 from, to;
    };
    Tween* find(const GameObject& obj, TweenKind kind);
    const Tween* find(const GameObject& obj, TweenKind kind) const;
    void drop(Tween& t);
    void sweepStopped();
    void forgetEmptied();
    // Compaction: tween `from` moves down to `to`, its object's slot following it.
    void moveDown(size_t from, size_t to);
    void begin(Tween& t, const TweenArgs& args, GameObject& o);
    static Vec3 read(const GameObject& o, TweenKind k, bool local);
    std::vector<Tween> tweens_;   // what a step needs, packed
    std::vector<TweenArgs> args_; // the rest, same index
    std::unordered_map<const GameObject*, Slots> index_;
    size_t stopped_ = 0; // reset entries still in tweens_ (not counted as running)
    std::vector<const GameObject*> emptied_; // index entries that may have no tween left
};

// Game-facing helpers on the running engine.
void moveTo(GameObject& obj, const TweenArgs& args);
void rotateTo(GameObject& obj, const TweenArgs& args);
void scaleTo(GameObject& obj, const TweenArgs& args);
void stopTweens(GameObject& obj);
void stopTweens(GameObject& obj, TweenKind kind);
void pauseTweens(GameObject& obj);
void resumeTweens(GameObject& obj);

} // namespace eng
