#include "core/touch_button.h"

#include "core/effects/wobble.h"
#include "core/grown_up_gate.h"
#include "core/scale_btn_effect.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sound.h"
#include "engine/sprite.h"

namespace core {

using namespace eng;

// A button that starts switched off catches a touch too (and wobbles): its collider comes with
// the scene, not with its first start.
void TouchButton::loaded() {
    TakeCollider();
}

void TouchButton::TakeCollider() {
    GameObject& self = gameObject();
    if (!self.findComponent<Wobble>()) self.addComponent<Wobble>();
    if (!self.findComponent<BoxCollider>()) {
        auto& box = self.addComponent<BoxCollider>();
        Vec2 size{1, 1};
        if (auto* sprite = self.findComponent<SpriteRenderer>()) size = sprite->drawnSize();
        box.size = {size.x, size.y, 0.2f};
    }
}

void TouchButton::start() {
    GameObject& self = gameObject();
    ownCamera_ = viewCamera.empty();
    camera();
    if (self.findComponent<SpriteRenderer>()) {
        auto& cat = engine().sprites();
        downSprite_ = cat.indexOf(buttonDownSprite);
        upSprite_ = cat.indexOf(buttonUpSprite);
        pressedSprite_ = cat.indexOf(buttonPressedSprite);
    }
    TakeCollider(); // a button added by code
    bool anySound =
        !buttonDownSound.empty() || !buttonUpSound.empty() || !buttonPressedSound.empty();
    if (anySound && !self.findComponent<SoundSource>())
        self.addComponent<SoundSource>().playOnStart = false;
}

void TouchButton::onEnable() {
    buttonDown = fingerOn_ = false;
}

void TouchButton::update() {
    if (buttonDown) return;
    Input& in = engine().input();
    // With multi-touch on, only the first touch that has just begun is tried (a mouse comes as
    // touch 0 then); the mouse path serves while it is off.
    if (in.multiTouchEnabled) {
        for (const Touch& t : in.touches()) {
            if (t.phase != TouchPhase::Began) continue;
            if (hits(t.position, true)) startSequence(press(t.fingerId), "press");
            // Returns even on a miss, so a second finger landing in the same frame is not tried.
            return;
        }
        return;
    }
    // Finger -1 tells press to follow the pointer instead of a touch.
    if (in.pointerWentDown() && hits(in.pointerPosition(), true)) startSequence(press(-1), "press");
}

// A camera the button picked itself is picked again once it is gone: a button kept across
// scene loads (the ads' grown-up gate) answers through each new scene's camera.
Camera* TouchButton::camera() {
    if (ownCamera_ && !viewCamera.get()) {
        for (GameObject* o = &gameObject(); o && !viewCamera.get(); o = o->parent())
            if (Camera* c = o->findComponent<Camera>()) viewCamera = c;
        if (!viewCamera.get()) viewCamera = engine().mainCamera();
    }
    return viewCamera.get();
}

bool TouchButton::hits(Vec2 screenPoint, bool requireUnblocked) {
    Camera* cam = camera();
    auto* box = gameObject().findComponent<BoxCollider>();
    if (!cam || !box || !box->isLive() || !cam->inViewport(screenPoint, engine().screenSize()))
        return false;
    if (!touchReaches(*cam, screenPoint, engine().screenSize(), gameObject())) return false;
    Vec3 origin = cam->screenToWorld(screenPoint, engine().screenSize());
    origin.z = cam->gameObject().position().z;
    auto d = box->rayDistance(origin);
    if (!d) return false;
    // Nothing else may lie in front of the button (a panel over it).
    return !requireUnblocked || !engine().physics().raycast(origin, *d - 0.01f);
}

bool TouchButton::droppedOn(Vec2 screenPoint) {
    GameObject* onto = dropOn.get();
    Camera* cam = camera();
    auto* box = onto ? onto->findComponent<BoxCollider>() : nullptr;
    if (!cam || !box || !box->isLive()) return false;
    Vec3 origin = cam->screenToWorld(screenPoint, engine().screenSize());
    origin.z = cam->gameObject().position().z;
    return box->rayDistance(origin).has_value();
}

Sequence TouchButton::press(int finger) {
    buttonDown = true;
    bool over = fingerOn_ = true;
    restScale_ = gameObject().localScale();
    if (targetScale != 1) co_await scale(1, targetScale);
    playSound(buttonDownSound);
    showSprite(downSprite_);
    if (!TouchDown.empty() && gate.empty()) send(TouchDown);
    Input& in = engine().input();
    Vec2 last = in.pointerPosition(); // where the finger was lifted
    for (;;) {
        std::optional<Vec2> at;
        if (finger == -1) {
            if (in.pointerHeld()) at = in.pointerPosition();
            last = in.pointerPosition();
        } else {
            for (const Touch& t : in.touches()) {
                if (t.fingerId != finger) continue;
                if (t.phase != TouchPhase::Canceled) last = t.position;
                if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
                    at = t.position;
            }
        }
        if (!at) break;
        bool hit = hits(*at, false);
        if (over && !hit && dragOut) break;
        if (over && !hit) { // the pointer has left; the button stays busy until the press ends
            if (targetScale != 1) co_await scale(targetScale, 1);
            playSound(buttonUpSound);
            showSprite(upSprite_);
            over = fingerOn_ = false;
        } else if (!over && hit) { // it came back
            if (targetScale != 1) co_await scale(1, targetScale);
            playSound(buttonDownSound);
            showSprite(downSprite_);
            over = fingerOn_ = true;
        }
        co_await nextFrame();
    }
    fingerOn_ = false;
    bool dropped = !over && droppedOn(last);
    if (over || dropped) {
        if (over && targetScale != 1) co_await scale(targetScale, 1);
        playSound(buttonPressedSound);
        showSprite(pressedSprite_);
        if (!gate.empty()) {
            askGate();
        } else if (targetObject && !TouchUp.empty()) {
            send(TouchUp);
            if (once) SwitchOff();
        }
        if (gameObject().activeInHierarchy()) co_await waitRealtime(pressedWaitTime);
        showSprite(upSprite_);
    }
    buttonDown = false;
}

Sequence TouchButton::scale(float from, float to) {
    const double began = engine().realTime();
    for (;;) {
        double t = engine().realTime() - began;
        // Ends on the exact target rather than the last interpolated value. A scaleTime of 0 also
        // returns here, before the division below.
        if (t >= scaleTime) {
            gameObject().setLocalScale(restScale_ * to);
            co_return;
        }
        float k = from + (to - from) * std::min(float(t / scaleTime), 1.0f);
        gameObject().setLocalScale(restScale_ * k);
        co_await nextFrame();
    }
}

void TouchButton::send(const std::string& message) {
    GameObject& target = targetObject.deref(); // no target: the press ends here
    MessageArg arg = argument            ? MessageArg::of(argument.deref())
                     : ObjectNumber != 0 ? MessageArg::of(ObjectNumber)
                                         : MessageArg::none();
    engine().sendMessage(target, message, arg, gameObject().path());
}

// Off and no longer pulsing; a move or turn under way (the object still arriving) goes on.
void TouchButton::SwitchOff() {
    setEnabled(false);
    GameObject& self = gameObject();
    if (auto* pulse = self.findComponent<ScaleBtnEffect>()) self.removeComponent(*pulse);
    stopTweens(self, TweenKind::Scale);
}

// A gate that was set but is gone lets nothing through.
void TouchButton::askGate() {
    askThrough(
        gate.get(),
        [self = Handle<TouchButton>(this)] {
            TouchButton* b = self.get();
            if (!b) return;
            if (!b->TouchDown.empty()) b->send(b->TouchDown);
            if (!b->TouchUp.empty() && b->targetObject) b->send(b->TouchUp);
        },
        TouchUp.empty() ? TouchDown : TouchUp,
        gameObject().path() + ": its grown-up gate is gone; nothing sent");
}

void TouchButton::playSound(const std::string& clip) {
    if (clip.empty()) return;
    if (auto* s = gameObject().findComponent<SoundSource>()) s->playOneShot(clip);
}

void TouchButton::showSprite(int number) {
    if (number < 0) return;
    if (auto* s = gameObject().findComponent<SpriteRenderer>()) s->setSprite(number);
}

void TouchButton::validate() const {
    // TouchDown without a receiver would leave the button busy for ever; TouchUp without one
    // just sends nothing.
    if (!TouchDown.empty() && !targetObject)
        throw std::runtime_error("TouchButton sends " + TouchDown + " but has no targetObject");
    if (argument && ObjectNumber != 0)
        throw std::runtime_error("TouchButton sends both an argument and an ObjectNumber");
    using Takes = MessageEntry::Takes;
    for (const std::string* m : {&TouchDown, &TouchUp}) {
        if (m->empty() || !targetObject) continue;
        bool known = false, takesObject = false;
        for (auto& c : targetObject->components())
            if (const MessageEntry* e = c->type().message(*m)) {
                known = true;
                takesObject |= e->takes == Takes::Object;
            }
        if (!known)
            throw std::runtime_error("message " + *m + " reaches no component of " +
                                     targetObject->path());
        // The object argument must match what the receiver takes, both ways.
        std::string what = "message " + *m + " of " + targetObject->path();
        if (argument && !takesObject) throw std::runtime_error(what + " takes no object argument");
        if (!argument && takesObject) throw std::runtime_error(what + " needs an argument object");
    }
    for (const std::string* clip : {&buttonDownSound, &buttonUpSound, &buttonPressedSound})
        if (!clip->empty() && !engine().sound().hasClip(*clip))
            throw std::runtime_error("unknown sound clip \"" + *clip + "\"");
    for (const std::string* img : {&buttonDownSprite, &buttonUpSprite, &buttonPressedSprite})
        if (!img->empty() && engine().sprites().size() > 0 && !engine().sprites().has(*img))
            throw std::runtime_error("unknown sprite \"" + *img + "\"");
}

} // namespace core
