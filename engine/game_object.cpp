/*
 * Keeps the scene tree. An object is owned by its parent's child list, or by the engine's root
 * list, and in turn owns its components. Only local transforms are stored; world values are
 * computed by walking up the parents. The effective active state is cached instead, and pushed
 * down the tree by refreshActive whenever a flag or a parent changes. Removal only sets marks and
 * tells the engine, so pointers stay valid until it clears them away.
 */
#include "engine/game_object.h"

#include <algorithm>

#include "engine/engine.h"

namespace eng {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), anchor_(std::make_shared<detail::Anchor>()) {
    anchor_->object = this;
    serial_ = engine.nextSerial();
}

// Children go before components, and the anchor is cleared last, so handles to this object still
// resolve while both are being destroyed. Handles share the anchor, which outlives the object and
// then gives them null.
GameObject::~GameObject() {
    children_.clear();
    components_.clear();
    anchor_->object = nullptr;
}

void GameObject::setName(std::string name) {
    // The name index must let go of the object while it still has its old name.
    engine_->unindexName(*this);
    name_ = std::move(name);
    engine_->indexName(*this);
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void GameObject::setActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Recomputes the cached state for this object and everything below it. Components are refreshed
// only when the result changes: switching on a child of an inactive parent sets `active_` but
// leaves the cached state false.
void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && active_ && !engine_->activationSuspended();
    bool was = activeInHierarchy_;
    activeInHierarchy_ = now;
    if (was != now) {
        if (!now) engine_->noteObjectInactive(*this);
        refreshComponents();
    }
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->refreshActive(activeInHierarchy_);
}

void GameObject::refreshComponents() {
    // Indexing with a fresh size on each pass stays valid if refreshLive appends a component,
    // where an iterator might not.
    for (size_t i = 0; i < components_.size(); ++i)
        components_[i]->refreshLive();
}

Affine GameObject::worldMatrix() const {
    Affine local = localMatrix();
    return parent_ ? parent_->worldMatrix() * local : local;
}

Vec3 GameObject::position() const {
    return parent_ ? parent_->worldMatrix().apply(localPosition_) : localPosition_;
}

void GameObject::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->worldMatrix().inverse().apply(world) : world;
}

Vec3 GameObject::eulerAngles() const {
    return parent_ ? parent_->eulerAngles() + localEuler_ : localEuler_;
}

void GameObject::setEulerAngles(Vec3 world) {
    localEuler_ = parent_ ? world - parent_->eulerAngles() : world;
}

Vec3 GameObject::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void GameObject::setParent(GameObject* parent) {
    if (parent == parent_) return;
    // Walks up from the new parent; meeting this object there would close a loop in the tree. Both
    // checks throw before anything has been changed.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) throw std::logic_error("cannot make " + path() + " a child of itself");
    // World values are taken while the old parent is still linked. The setters below convert them
    // back to local ones through `parent_`, so they must run after it is reassigned.
    Vec3 pos = position(), euler = eulerAngles(), scale = lossyScale();
    auto& from = parent_ ? parent_->children_ : engine_->rootList();
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    if (it == from.end()) throw std::logic_error(path() + " is being destroyed and cannot move");
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = parent;
    (parent ? parent->children_ : engine_->rootList()).push_back(std::move(self));
    setPosition(pos);
    setEulerAngles(euler);
    Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
    // Local scale is world scale over the new parent's: 2 under a parent of 4 becomes 0.5. On an
    // axis where the parent's scale is 0, the world value is kept as it is.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    engine_->noteStructureChanged();
    refreshActive(parent ? parent->activeInHierarchy_ : true);
}

// Takes one name per pass. For "Panel/Box", `end` is 5, so "Panel" is looked up first and `begin`
// becomes 6; then no slash is left and "Box" is the last step. A name without a match makes `o`
// null and ends the loop.
GameObject* GameObject::findChild(const std::string& path) const {
    const GameObject* o = this;
    size_t begin = 0;
    while (o) {
        const size_t end = path.find('/', begin);
        const std::string name = path.substr(begin, end == std::string::npos ? end : end - begin);
        const GameObject* next = nullptr;
        for (auto& c : o->children_)
            if (c->name() == name) {
                next = c.get();
                break;
            }
        o = next;
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return const_cast<GameObject*>(o);
}

GameObject& GameObject::child(int index) const {
    if (index < 0 || size_t(index) >= children_.size())
        throw LookupError(path() + " has no child " + std::to_string(index) + " (it has " +
                          std::to_string(children_.size()) + ")");
    return *children_[size_t(index)];
}

GameObject& GameObject::addChild(std::string name) {
    return engine_->createObject(std::move(name), this);
}

// An unregistered type throws before the component joins the list. The owner, type and serial are
// filled in before refreshLive, which runs last, on a component already in place.
void GameObject::attach(std::unique_ptr<Component> c, std::type_index type) {
    const ComponentType* t = engine_->registry().byType(type);
    if (!t) throw std::logic_error(std::string("component type not registered: ") + type.name());
    c->object_ = this;
    c->type_ = t;
    c->serial_ = engine_->nextSerial();
    components_.push_back(std::move(c));
    engine_->noteStructureChanged();
    components_.back()->refreshLive();
}

void GameObject::removeComponent(Component& c) {
    if (c.removed_) return;
    // Set first, so that findComponent skips the component at once and a repeated call does
    // nothing, although it stays in `components_` for now.
    c.removed_ = true;
    engine_->scheduler().stopOwnedBy(c);
    c.refreshLive();
    engine_->markForRemoval();
}

void GameObject::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    engine_->markForRemoval();
}

void GameObject::keepAcrossLoads() {
    // Goes through setParent, so the object keeps its world placement when it becomes a root.
    if (parent_) setParent(nullptr); // only a root object can outlive its scene
    kept_ = true;
}

std::string GameObject::typeLabel(const std::type_info& t) const {
    if (const ComponentType* ct = engine_->registry().byType(t)) return ct->name;
    return t.name();
}

} // namespace eng
