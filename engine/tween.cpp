/*
 * Moves, rotates and scales objects over time by stepping a packed list once per frame. start
 * appends an entry to the parallel vectors tweens_ and args_ and records its index in the object's
 * slots; stopping or replacing a tween only resets its handle, so other indices stay valid until
 * advance or sweepStopped compacts the list. Start values are read by begin on the first due step,
 * and place does the writing. Completion messages wait until the pass is over, because their
 * receivers may start or stop tweens.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/engine.h"

namespace eng {

namespace {
// A target that names only some coordinates leaves the others to whoever else moves them.
constexpr uint8_t kAllNamed = 7;
// Bit 0 is x, bit 1 is y and bit 2 is z: x and z alone give 1 + 4 = 5, and all three give 7, which
// is kAllNamed.
uint8_t namedBits(const TweenArgs& a) {
    return uint8_t((a.x ? 1 : 0) | (a.y ? 2 : 0) | (a.z ? 4 : 0));
}
// With named = 5, v = (1, 2, 3) and now = (9, 8, 7) the result is (1, 8, 3). Since `now` is read
// afresh at each step, another mover's change to y survives.
Vec3 keepUnnamed(uint8_t named, Vec3 v, Vec3 now) {
    return {named & 1 ? v.x : now.x, named & 2 ? v.y : now.y, named & 4 ? v.z : now.z};
}
} // namespace

namespace {
// An index entry equal to this has no tween of any kind left and may be erased.
constexpr std::array<int32_t, 3> kNoSlots{-1, -1, -1};
} // namespace

// Casting const away is sound here: this overload runs on a non-const manager, which owns the
// tween.
TweenManager::Tween* TweenManager::find(const GameObject& obj, TweenKind kind) {
    return const_cast<Tween*>(std::as_const(*this).find(obj, kind));
}

const TweenManager::Tween* TweenManager::find(const GameObject& obj, TweenKind kind) const {
    auto it = index_.find(&obj);
    if (it == index_.end()) return nullptr;
    int32_t i = it->second[size_t(kind)];
    // A slot may still name the tween of a destroyed object that lived at this address.
    if (i < 0 || tweens_[size_t(i)].object.get() != &obj) return nullptr;
    return &tweens_[size_t(i)];
}

// The slot must still name `t`, as find and start check first; otherwise the -1 would unlink a
// newer tween. The entry itself stays in the list, and stopped_ keeps it out of count().
void TweenManager::drop(Tween& t) {
    t.object.reset();
    (*t.slots)[size_t(t.kind)] = -1;
    ++stopped_;
}

void TweenManager::start(GameObject& obj, TweenKind kind, const TweenArgs& args) {
    // A new tween of the same kind replaces the running one.
    // Many restarts between two frames leave many stopped entries: let them go before the
    // list doubles, so a start stays O(1) however often it is repeated. (Before the look-up:
    // the sweep lets go of index entries left empty.)
    if (stopped_ > 32 && stopped_ * 2 > tweens_.size()) sweepStopped();
    // An existing entry is kept as it is, so the object's tweens of other kinds keep their slots.
    Slots& slots = index_.try_emplace(&obj, kNoSlots).first->second;
    int32_t& slot = slots[size_t(kind)];
    if (slot >= 0 && tweens_[size_t(slot)].object.get() == &obj) drop(tweens_[size_t(slot)]);
    // The index is taken before the append, so it is the new entry's position. args_ must grow in
    // the same step, since both vectors share indices.
    slot = int32_t(tweens_.size());
    Tween& t = tweens_.emplace_back();
    args_.push_back(args);
    t.object = Handle<GameObject>(&obj);
    t.key = &obj;
    t.slots = &slots;
    t.kind = kind;
    t.local = args.local || kind == TweenKind::Scale;
    t.target = kind == TweenKind::Scale  ? Target::LocalScale
               : kind == TweenKind::Move ? (t.local ? Target::LocalPosition : Target::Position)
                                         : (t.local ? Target::LocalEuler : Target::Euler);
    t.named = namedBits(args);
    t.ease = args.ease;
    // advance steps only tweens created in an earlier frame, so one started during this frame
    // waits for a later one.
    t.createdFrame = obj.engine().frame();
    t.delayLeft = args.delay;
}

void TweenManager::sweepStopped() {
    size_t kept = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = tweens_[i];
        if (t.object.empty()) {
            // An object with several stopped tweens is listed more than once here; forgetEmptied
            // copes with that.
            if (*t.slots == kNoSlots) emptied_.push_back(t.key);
            continue;
        }
        // `kept` never passes `i`, so entries only move down and keep their start order. With A, a
        // stopped entry and C, C moves from 2 to 1.
        if (kept != i) moveDown(i, kept);
        ++kept;
    }
    tweens_.erase(tweens_.begin() + std::ptrdiff_t(kept), tweens_.end());
    args_.erase(args_.begin() + std::ptrdiff_t(kept), args_.end());
    stopped_ = 0;
    forgetEmptied();
}

void TweenManager::moveDown(size_t from, size_t to) {
    tweens_[to] = std::move(tweens_[from]);
    args_[to] = std::move(args_[from]);
    Tween& m = tweens_[to];
    // Only the latest start of an object and kind owns its slot.
    int32_t& slot = (*m.slots)[size_t(m.kind)];
    if (slot == int32_t(from)) slot = int32_t(to);
}

// Runs after the vectors are cut, because swept tweens still point at these map nodes. Each key is
// looked up again, so a duplicate finds nothing the second time; it serves only as an address and
// is not dereferenced.
void TweenManager::forgetEmptied() {
    for (const GameObject* key : emptied_) {
        auto it = index_.find(key);
        if (it != index_.end() && it->second == kNoSlots) index_.erase(it);
    }
    emptied_.clear();
}

void TweenManager::stop(GameObject& obj) {
    for (TweenKind k : {TweenKind::Move, TweenKind::Rotate, TweenKind::Scale})
        stop(obj, k);
}

// Leaves the object where the last step put it and sends no completion message. Does nothing when
// no such tween runs.
void TweenManager::stop(GameObject& obj, TweenKind kind) {
    if (Tween* t = find(obj, kind)) drop(*t);
}

// A paused tween keeps its place in the list, but neither its delay nor its elapsed time advances.
void TweenManager::pause(GameObject& obj) {
    for (TweenKind k : {TweenKind::Move, TweenKind::Rotate, TweenKind::Scale})
        if (Tween* t = find(obj, k)) t->paused = true;
}

void TweenManager::resume(GameObject& obj) {
    for (TweenKind k : {TweenKind::Move, TweenKind::Rotate, TweenKind::Scale})
        if (Tween* t = find(obj, k)) t->paused = false;
}

// A tween that is paused or still in its delay counts as running.
bool TweenManager::running(const GameObject& obj) const {
    for (TweenKind k : {TweenKind::Move, TweenKind::Rotate, TweenKind::Scale})
        if (find(obj, k)) return true;
    return false;
}

void TweenManager::clear() {
    tweens_.clear();
    args_.clear();
    index_.clear();
    emptied_.clear();
    stopped_ = 0;
}

Vec3 TweenManager::read(const GameObject& o, TweenKind k, bool local) {
    switch (k) {
    case TweenKind::Move:
        return local ? o.localPosition() : o.position();
    case TweenKind::Rotate:
        return local ? o.localEuler() : o.eulerAngles();
    case TweenKind::Scale:
        return o.localScale();
    }
    return {};
}

void TweenManager::begin(Tween& t, const TweenArgs& args, GameObject& o) {
    t.from = read(o, t.kind, t.local);
    // A coordinate without a target ends where it starts, so it adds nothing to the distance that
    // the speed is measured over.
    t.to = {args.x.value_or(t.from.x), args.y.value_or(t.from.y), args.z.value_or(t.from.z)};
    // From x = 1 to x = -1 at speed 4 the distance is 2 and the duration 0.5. A speed of zero or
    // less falls back to the time.
    if (args.speed && *args.speed > 0)
        t.duration = (t.to - t.from).length() / *args.speed;
    else
        t.duration = args.time.value_or(1.0);
    t.begun = true;
}

namespace {
// One step's write, inlined into the step loop. A world move of a child reads and writes
// through its parent's matrix: made once here, the same numbers position() and setPosition()
// would each make.
[[gnu::always_inline]] inline void place(GameObject& o, TweenManager::Target w, uint8_t named,
                                         Vec3 v) {
    using T = TweenManager::Target;
    const bool all = named == kAllNamed;
    switch (w) {
    case T::LocalPosition:
        o.setLocalPosition(all ? v : keepUnnamed(named, v, o.localPosition()));
        return;
    case T::LocalEuler:
        o.setLocalEuler(all ? v : keepUnnamed(named, v, o.localEuler()));
        return;
    case T::LocalScale:
        o.setLocalScale(all ? v : keepUnnamed(named, v, o.localScale()));
        return;
    case T::Position:
        if (GameObject* parent = o.parent()) {
            // The child's current world position is its local one through the parent's matrix;
            // unnamed coordinates are filled in there, in world space, before the inverse turns
            // the result back into a local position.
            Affine m = parent->worldMatrix();
            if (!all) v = keepUnnamed(named, v, m.apply(o.localPosition()));
            o.setLocalPosition(m.inverse().apply(v));
        } else {
            o.setLocalPosition(all ? v : keepUnnamed(named, v, o.localPosition()));
        }
        return;
    case T::Euler:
        o.setEulerAngles(all ? v : keepUnnamed(named, v, o.eulerAngles()));
        return;
    }
}
} // namespace

void TweenManager::advance(double dt, long frame) {
    struct Done {
        // A handle, so a receiver that an earlier message destroyed is noticed before its own is
        // sent.
        Handle<GameObject> receiver;
        std::string message;
    };
    std::vector<Done> done;
    // One pass: step each tween, then keep it (moved down over the swept ones) or sweep it.
    size_t kept = 0;
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        GameObject* o = t.object.get();
        // A paused or inactive object's tween skips the step but is kept below; only a missing or
        // destroyed object loses its entry.
        if (o && !o->destroyed() && !t.paused && t.createdFrame < frame && o->activeInHierarchy()) {
            double step = dt;
            bool due = true;
            if (!t.begun) {
                t.delayLeft -= step;
                if (t.delayLeft > 1e-9) {
                    due = false;
                } else {
                    // With a delay of 0.4 and frames of 0.25, delayLeft goes to 0.15 and then
                    // -0.1, so the tween starts 0.1 into its motion.
                    step = -t.delayLeft; // the part of this frame after the delay
                    begin(t, args_[i], *o);
                }
            }
            if (due) {
                t.elapsed += step;
                // The small tolerance keeps rounding in the summed steps from costing one more
                // frame.
                bool finished = t.elapsed + 1e-9 >= t.duration;
                float frac = finished || t.duration <= 0 ? 1.0f : float(t.elapsed / t.duration);
                // PingPong runs its return leg by swapping the ends; from and to themselves stay
                // as begin set them.
                const Vec3& a = t.forward ? t.from : t.to;
                const Vec3& b = t.forward ? t.to : t.from;
                float e = ease(t.ease, frac);
                place(*o, t.target, t.named, a + (b - a) * e);
                if (finished) {
                    const TweenArgs& args = args_[i];
                    if (!args.onComplete.empty())
                        done.push_back(
                            {args.onCompleteTarget.empty() ? t.object : args.onCompleteTarget,
                             args.onComplete});
                    // The overshoot carries into the next cycle, so loops don't drift: a duration
                    // of 1 reached at 1.02 restarts at 0.02. The tolerance can end a cycle
                    // slightly early, hence the floor of 0.
                    double over = std::max(0.0, t.elapsed - t.duration);
                    switch (args.loop) {
                    case LoopType::None:
                        t.object.reset();
                        break; // swept below
                    case LoopType::Loop:
                        // Replaces the end value just written, so the object shows the start of
                        // the next cycle.
                        place(*o, t.target, t.named, t.from);
                        t.elapsed = over;
                        break;
                    case LoopType::PingPong:
                        t.forward = !t.forward;
                        t.elapsed = over;
                        break;
                    }
                    // A looping tween without duration would finish, and send its message, on each
                    // frame; it ends after the first.
                    if (t.duration <= 0 && args.loop != LoopType::None)
                        t.object.reset(); // nothing to loop
                }
            }
            o = t.object.get();
        }
        if (o && !o->destroyed()) {
            if (kept != i) moveDown(i, kept);
            ++kept;
            continue;
        }
        // Only the latest start of an object and kind owns the slot.
        int32_t& slot = (*t.slots)[size_t(t.kind)];
        if (slot == int32_t(i)) slot = -1;
        if (*t.slots == kNoSlots) emptied_.push_back(t.key);
    }
    tweens_.erase(tweens_.begin() + std::ptrdiff_t(kept), tweens_.end());
    args_.erase(args_.begin() + std::ptrdiff_t(kept), args_.end());
    stopped_ = 0;
    forgetEmptied();
    // By now the list and the index agree again, so a receiver may start, stop or clear tweens;
    // `done` is local and is not affected.
    for (auto& d : done) {
        Engine& e = current();
        if (GameObject* r = d.receiver.get())
            e.sendMessage(*r, d.message, MessageArg::none(), "tween");
        else
            e.reportFailure(nullptr, "tween completion " + d.message, "its receiver is gone");
    }
}

void moveTo(GameObject& obj, const TweenArgs& args) {
    current().tweens().start(obj, TweenKind::Move, args);
}
void rotateTo(GameObject& obj, const TweenArgs& args) {
    current().tweens().start(obj, TweenKind::Rotate, args);
}
void scaleTo(GameObject& obj, const TweenArgs& args) {
    current().tweens().start(obj, TweenKind::Scale, args);
}
void stopTweens(GameObject& obj) {
    current().tweens().stop(obj);
}
void stopTweens(GameObject& obj, TweenKind kind) {
    current().tweens().stop(obj, kind);
}
void pauseTweens(GameObject& obj) {
    current().tweens().pause(obj);
}
void resumeTweens(GameObject& obj) {
    current().tweens().resume(obj);
}

} // namespace eng
