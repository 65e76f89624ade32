/*
 * Keeps a component's live state in step with its enabled flag, its removal and its object's
 * activity, and hands timed work to the engine's scheduler. refreshLive compares the wanted state
 * with the current one, so the hooks fire on a change and not on a repeated call. Whatever goes
 * through engine() needs the component to be attached to an object first.
 */
#include "engine/component.h"

#include "engine/engine.h"

namespace eng {

Component::Component() : anchor_(std::make_shared<detail::Anchor>()) {
    anchor_->component = this;
}

Component::~Component() {
    anchor_->component = nullptr;
}

Engine& Component::engine() const {
    return object_->engine();
}

const std::string& Component::typeName() const {
    return type_->name;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (object_) refreshLive(); // not yet attached: a scene file setting it up
}

void Component::refreshLive() {
    auto wanted = [this] { return enabled_ && !removed_ && object_->activeInHierarchy(); };
    if (wanted() == live_) return;
    Engine& e = engine();
    if (!live_) {
        if (!created_) {
            created_ = true;
            e.guarded(this, "created", [this] { created(); });
            // Running onEnable after created() switched this off would be wrong, and a nested
            // refreshLive may already have done it.
            if (!wanted() || live_) return; // created() may have switched things
        }
        // Set before the hook, so that setEnabled(false) inside onEnable sees a live component.
        live_ = true;
        e.noteLive(*this);
        e.guarded(this, "onEnable", [this] { onEnable(); });
    } else {
        live_ = false;
        e.guarded(this, "onDisable", [this] { onDisable(); });
    }
}

void Component::startSequence(Sequence s, std::string name) {
    engine().scheduler().start(*this, std::move(s), std::move(name));
}

void Component::stopSequences() {
    engine().scheduler().stopOwnedBy(*this);
}

void Component::invoke(const std::string& method, double delay) {
    engine().scheduler().addInvoke(*this, method, delay, -1);
}

void Component::invokeRepeating(const std::string& method, double delay, double rate) {
    engine().scheduler().addInvoke(*this, method, delay, rate);
}

void Component::cancelInvoke(const std::string& method) {
    engine().scheduler().cancelInvoke(*this, method);
}

} // namespace eng
