#include "engine/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace eng {

namespace {
// A target that names only some coordinates leaves the others to whoever else moves them.
Vec3 keepUnnamed(const TweenArgs& a, Vec3 v, Vec3 now) {
    return {a.x ? v.x : now.x, a.y ? v.y : now.y, a.z ? v.z : now.z};
}
}  // namespace

void TweenManager::start(GameObject& obj, TweenKind kind, const TweenArgs& args) {
    // A new tween of the same kind replaces the running one.
    std::erase_if(tweens_,
                  [&](const Tween& t) { return t.object.get() == &obj && t.kind == kind; });
    Tween t;
    t.object = Handle<GameObject>(&obj);
    t.kind = kind;
    t.args = args;
    t.createdFrame = obj.engine().frame();
    t.delayLeft = args.delay;
    tweens_.push_back(std::move(t));
}

void TweenManager::stop(GameObject& obj) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.object.get() == &obj; });
}

void TweenManager::stop(GameObject& obj, TweenKind kind) {
    std::erase_if(tweens_,
                  [&](const Tween& t) { return t.object.get() == &obj && t.kind == kind; });
}

void TweenManager::pause(GameObject& obj) {
    for (auto& t : tweens_)
        if (t.object.get() == &obj) t.paused = true;
}

void TweenManager::resume(GameObject& obj) {
    for (auto& t : tweens_)
        if (t.object.get() == &obj) t.paused = false;
}

bool TweenManager::running(const GameObject& obj) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.object.get() == &obj; });
}

Vec3 TweenManager::read(const GameObject& o, TweenKind k, bool local) {
    switch (k) {
        case TweenKind::Move: return local ? o.localPosition() : o.position();
        case TweenKind::Rotate: return local ? o.localEuler() : o.eulerAngles();
        case TweenKind::Scale: return o.localScale();
    }
    return {};
}

void TweenManager::write(GameObject& o, TweenKind k, bool local, Vec3 v) {
    switch (k) {
        case TweenKind::Move: local ? o.setLocalPosition(v) : o.setPosition(v); break;
        case TweenKind::Rotate: local ? o.setLocalEuler(v) : o.setEulerAngles(v); break;
        case TweenKind::Scale: o.setLocalScale(v); break;
    }
}

void TweenManager::begin(Tween& t, GameObject& o) {
    bool local = t.args.local || t.kind == TweenKind::Scale;
    t.from = read(o, t.kind, local);
    t.to = {t.args.x.value_or(t.from.x), t.args.y.value_or(t.from.y), t.args.z.value_or(t.from.z)};
    if (t.args.speed && *t.args.speed > 0)
        t.duration = (t.to - t.from).length() / *t.args.speed;
    else
        t.duration = t.args.time.value_or(1.0);
    t.begun = true;
}

void TweenManager::advance(double dt, long frame) {
    struct Done {
        Handle<GameObject> receiver;
        std::string message;
    };
    std::vector<Done> done;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = tweens_[i];
        GameObject* o = t.object.get();
        if (!o || o->destroyed()) continue;
        if (t.paused || t.createdFrame >= frame || !o->activeInHierarchy()) continue;
        double step = dt;
        if (!t.begun) {
            t.delayLeft -= step;
            if (t.delayLeft > 1e-9) continue;
            step = -t.delayLeft;  // the part of this frame after the delay
            begin(t, *o);
        }
        t.elapsed += step;
        bool local = t.args.local || t.kind == TweenKind::Scale;
        bool finished = t.elapsed + 1e-9 >= t.duration;
        float frac = finished || t.duration <= 0 ? 1.0f : float(t.elapsed / t.duration);
        Vec3 a = t.forward ? t.from : t.to, b = t.forward ? t.to : t.from;
        float e = ease(t.args.ease, frac);
        write(*o, t.kind, local, keepUnnamed(t.args, a + (b - a) * e, read(*o, t.kind, local)));
        if (!finished) continue;
        if (!t.args.onComplete.empty())
            done.push_back({t.args.onCompleteTarget.empty() ? t.object : t.args.onCompleteTarget,
                            t.args.onComplete});
        double over = std::max(0.0, t.elapsed - t.duration);
        switch (t.args.loop) {
            case LoopType::None: t.object.reset(); break;  // swept below
            case LoopType::Loop:
                write(*o, t.kind, local, keepUnnamed(t.args, t.from, read(*o, t.kind, local)));
                t.elapsed = over;
                break;
            case LoopType::PingPong:
                t.forward = !t.forward;
                t.elapsed = over;
                break;
        }
        if (t.duration <= 0 && t.args.loop != LoopType::None) t.object.reset();  // nothing to loop
    }
    std::erase_if(tweens_, [](const Tween& t) { return !t.object.alive() || t.object->destroyed(); });
    for (auto& d : done) {
        Engine& e = current();
        if (GameObject* r = d.receiver.get())
            e.sendMessage(*r, d.message, MessageArg::none(), "tween");
        else
            e.reportFailure(nullptr, "tween completion " + d.message, "its receiver is gone");
    }
}

void moveTo(GameObject& obj, const TweenArgs& args) { current().tweens().start(obj, TweenKind::Move, args); }
void rotateTo(GameObject& obj, const TweenArgs& args) { current().tweens().start(obj, TweenKind::Rotate, args); }
void scaleTo(GameObject& obj, const TweenArgs& args) { current().tweens().start(obj, TweenKind::Scale, args); }
void stopTweens(GameObject& obj) { current().tweens().stop(obj); }
void stopTweens(GameObject& obj, TweenKind kind) { current().tweens().stop(obj, kind); }
void pauseTweens(GameObject& obj) { current().tweens().pause(obj); }
void resumeTweens(GameObject& obj) { current().tweens().resume(obj); }

}  // namespace eng
