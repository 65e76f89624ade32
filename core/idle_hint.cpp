/*
 * Shows a hand miming the next step's gesture once the child has been idle long enough. Hint
 * passes a step to IdleHint::Show, which finds its HintStep and restarts the idle clock; update
 * then decides whether the hand may show, works out start, target and side, and asks GesturePath
 * for the fingertip's place. idle_ counts game time since the last touch or step, and shown_ is
 * its value when the hand appeared, so their difference is the time into the gesture.
 */
#include "core/idle_hint.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "core/touch_button.h"
#include "engine/ease.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"

namespace core {

using namespace eng;

namespace {
Vec2 Lerp(Vec2 a, Vec2 b, float s) {
    return a + (b - a) * s;
}
Vec2 Flat(Vec3 v) {
    return {v.x, v.y};
}
constexpr float kLift = 0.25f; // how far a tap lifts the finger
constexpr double kTwoPi = 2 * std::numbers::pi;
} // namespace

// Each loop ends where it began (or holds at the end a moment), so it can repeat at once.
double GesturePath::period() const {
    switch (gesture) {
    case Gesture::tap:
        return 1.0;
    case Gesture::drag:
        return 2.2;
    case Gesture::turn:
        return 1.6;
    case Gesture::rub:
        return 3.2;
    }
    return 1.0;
}

Vec2 GesturePath::at(double time) const {
    const double t = std::fmod(time, period());
    switch (gesture) {
    case Gesture::tap:
        // The lift is 0.25, 0 and 0.25 at t = 0, 0.5 and 1: the finger touches half way and ends
        // raised as it began, so the loop has no jump.
        return from + away * (kLift * float(0.5 + 0.5 * std::cos(kTwoPi * t)));
    case Gesture::drag:
        if (t < 0.3) return from;
        // Rests 0.3 s, slides for 1.3 s, then holds on the target until 2.2 s; t = 0.95 is the
        // middle of the slide.
        if (t < 1.6) return Lerp(from, to, ease(Ease::easeInOutSine, float((t - 0.3) / 1.3)));
        return to;
    case Gesture::turn: {
        const double a = kTwoPi * t / period();
        return to + Vec2{radius * float(std::sin(a)), radius * float(std::cos(a))};
    }
    case Gesture::rub: {
        const Vec2 corner = to + Vec2{-area.x / 2, area.y / 2};
        if (t < 0.8) return Lerp(from, corner, ease(Ease::easeInOutSine, float(t / 0.8)));
        const float u = float(std::min(1.0, (t - 0.8) / 2.0)); // three passes, top to bottom
        // At u = 0, 1/3, 2/3 and 1, v is 0, 1, 0 and 1, which puts the finger left, right, left,
        // right while it sinks steadily by area.y.
        const float v = std::fmod(u * 3, 2.0f);
        return corner + Vec2{area.x * (1 - std::fabs(v - 1)), -area.y * u};
    }
    }
    return from;
}

Gesture HintStep::kind() const {
    if (gesture == "drag") return Gesture::drag;
    if (gesture == "turn") return Gesture::turn;
    if (gesture == "rub") return Gesture::rub;
    return Gesture::tap;
}

void HintStep::validate() const {
    if (gesture != "tap" && gesture != "drag" && gesture != "turn" && gesture != "rub")
        throw std::runtime_error("gesture must be tap, drag, turn or rub, not \"" + gesture + "\"");
    if (!point.empty() && point != "down" && point != "up" && point != "left" && point != "right")
        throw std::runtime_error("point must be down, up, left or right, not \"" + point + "\"");
}

void IdleHint::start() {
    if (hand) hand->setActive(false);
}

bool IdleHint::showing() const {
    return hand && hand->activeInHierarchy();
}

void IdleHint::Show(const std::string& step, GameObject* on) {
    step_ = step;
    on_ = Handle<GameObject>(on);
    // Cleared before the search, so a step without a HintStep shows no hand rather than the last
    // step's gesture.
    data_ = {};
    idle_ = 0;
    Hide();
    if (GameObject* c = gameObject().findChild(step + "Hint"))
        if (auto* s = c->findComponent<HintStep>()) data_ = Handle<HintStep>(s);
    if (data_) log("hint " + step);
}

void IdleHint::Hide() {
    if (showing()) hand->setActive(false);
}

// Something the child can touch now: on, in the picture, and its collider and button (if it
// has them) switched on.
bool IdleHint::Touchable(GameObject& o) const {
    if (!o.activeInHierarchy()) return false;
    const Vec3 p = o.position();
    // Only the origin counts, not the object's size: with the default view, x = 6.5 is out however
    // wide the object is.
    if (std::fabs(p.x) > view.x || std::fabs(p.y) > view.y) return false;
    if (auto* box = o.findComponent<BoxCollider>(); box && !box->enabled()) return false;
    if (auto* button = o.findComponent<TouchButton>(); button && !button->enabled()) return false;
    return true;
}

// The stage's own pointing hand ("Indicators") already shows the way: one hand at a time.
bool IdleHint::StageHandShows() const {
    GameObject* own = engine().find("Indicators");
    if (!own) return false;
    for (auto& c : own->children())
        if (c->activeInHierarchy()) return true;
    return false;
}

// From the object's origin to the edge of what is drawn of it, the `away` way.
float IdleHint::Edge(GameObject& o, Vec2 away) const {
    const Vec3 scale = o.lossyScale();
    Vec2 size, pivot{0.5f, 0.5f}, centre;
    if (auto* sprite = o.findComponent<SpriteRenderer>()) {
        size = sprite->drawnSize(), pivot = sprite->pivot;
    } else if (auto* box = o.findComponent<BoxCollider>()) {
        size = {box->size.x, box->size.y}, centre = {box->center.x, box->center.y};
    }
    // A mirrored object has a negative scale: its size must stay positive, while the centre's
    // offset flips with it.
    size = {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
    centre = {centre.x * scale.x, centre.y * scale.y};
    // The result is a signed offset from the origin: a sprite 2 high with pivot.y = 0 gives 2
    // upwards and 0 downwards.
    if (away.y > 0) return centre.y + (1 - pivot.y) * size.y;
    if (away.y < 0) return centre.y - pivot.y * size.y;
    if (away.x > 0) return centre.x + (1 - pivot.x) * size.x;
    return centre.x - pivot.x * size.x;
}

void IdleHint::update() {
    if (!data_ || !hand) return Hide();
    if (engine().input().pointerHeld()) {
        idle_ = 0;
        return Hide();
    }
    idle_ += deltaTime();
    const HintStep& s = *data_;
    GameObject* on = s.on ? s.on.get() : on_.get();
    // idle_ is not reset here, so the hand comes as soon as the thing can be touched again, not
    // after another full wait.
    if (idle_ < idleTime || !on || !Touchable(*on) || StageHandShows()) return Hide();
    // Must come before the hand is switched on below: it starts the gesture at time 0 whenever the
    // hand appears.
    if (!showing()) shown_ = idle_;

    const Gesture g = s.kind();
    GameObject* to = s.to ? s.to.get() : nullptr;
    // Without a target a turn circles the thing itself; a drag or rub on "Wheel" looks for
    // "PWheel".
    if (!to && g != Gesture::tap) to = g == Gesture::turn ? on : engine().find("P" + on->name());
    if (!to && g != Gesture::tap) return Hide();

    // The hand hangs above what it points at, unless that leaves no room above it.
    Vec2 from = Flat(on->position()) + s.onOffset;
    std::string point = s.point;
    // With view.y at 3.6, a top edge at 2.5 makes 3.8, so the finger points up from below; an edge
    // at 2.0 makes 3.3 and it points down.
    if (point.empty()) point = from.y + Edge(*on, {0, 1}) + 1.3f > view.y ? "up" : "down";
    const Vec2 away = point == "down"   ? Vec2{0, 1}
                      : point == "up"   ? Vec2{0, -1}
                      : point == "left" ? Vec2{1, 0}
                                        : Vec2{-1, 0};
    const bool across = away.x != 0;
    auto lift = [&](Vec2 p, GameObject& o) {
        const float e = Edge(o, away);
        return across ? Vec2{p.x + e, p.y} : Vec2{p.x, p.y + e};
    };
    // An offset set in the scene is taken as the exact spot; only without one is the point moved
    // to the edge.
    if (s.onOffset == Vec2{}) from = lift(from, *on);
    Vec2 target = from;
    if (to) {
        target = Flat(to->position()) + s.toOffset;
        // Turn and rub keep the target's own position, since they move around it.
        if (g == Gesture::drag && s.toOffset == Vec2{}) target = lift(target, *to);
    }
    GesturePath path{
        .gesture = g, .from = from, .to = target, .area = s.area, .radius = s.radius, .away = away};
    const Vec2 p = path.at(idle_ - shown_);
    hand->setPosition({p.x, p.y, hand->position().z});
    const float turn = point == "down"   ? 0.0f
                       : point == "up"   ? 180.0f
                       : point == "left" ? -90.0f
                                         : 90.0f;
    hand->setEulerAngles({0, 0, turn});
    // Comes last, so the hand is already in place and turned when it appears.
    if (!showing()) hand->setActive(true);
}

void Hint(const std::string& step, GameObject* on) {
    GameObject* o = current().find("IdleHint");
    if (!o) return;
    if (auto* h = o->findComponent<IdleHint>()) h->Show(step, on);
}

void Hint(GameObject& on) {
    // The object's name doubles as the step's name, so its HintStep sits on the child called that
    // name plus "Hint".
    Hint(on.name(), &on);
}

} // namespace core
