/*
 * Drives the game: each frame advances time, runs physics, input, component hooks, timed work and
 * tweens, and then applies removals and a requested scene change. Objects are owned by the root
 * list and by their parents, while names, update order and pending starts are kept as indexes
 * beside that tree. Removals and loadScene requests are recorded when asked for and carried out in
 * endOfFrame, so passes over components can hold plain pointers. Hooks run through guarded, which
 * logs a standard exception and lets the rest of the frame go on.
 */
#include "engine/engine.h"

#include <algorithm>

#include "engine/scene_loader.h"

namespace eng {

namespace {
Engine* g_current = nullptr;
}

// Throws when no engine exists; hasCurrent() is the test that does not throw.
Engine& current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}
bool hasCurrent() {
    return g_current != nullptr;
}

std::string MessageArg::describe() const {
    switch (kind) {
    case Kind::None:
        return "-";
    case Kind::Int:
        return std::to_string(number);
    case Kind::Object:
        return object ? object->path() : "-";
    }
    return "-";
}

Engine::Engine(const ComponentRegistry& registry, EngineConfig config)
    : registry_(registry), config_(config), random_(config.seed), scheduler_(*this),
      platform_(std::make_unique<Platform>()), sound_(std::make_unique<RecordingSoundDevice>()),
      screen_(config.screen) {
    physics_.step = config.physicsStep;
    platform_->setLog(&log_);
    g_current = this;
}

Engine::~Engine() {
    // Another engine may be the current one while this one is torn down, so it is put back at the
    // end.
    Engine* previous = g_current;
    g_current = this; // components' destructors may still ask for the engine
    scheduler_.clear();
    while (!roots_.empty()) {
        // The root leaves the list before its hooks run, so a walk over the roots from onDestroy
        // does not meet it.
        auto o = std::move(roots_.back());
        roots_.pop_back();
        destroyTree(std::move(o));
    }
    g_current = previous == this ? nullptr : previous;
}

Store& Engine::store() {
    // Made on first use if setStore supplied none. runFrame tests store_ itself, so a game that
    // saves nothing creates no store.
    if (!store_) store_ = std::make_unique<Store>(std::filesystem::path{});
    return *store_;
}

// ---------------------------------------------------------------------------- frame

void Engine::runFrame(double dt, double realDt) {
    // Engines that take turns running frames each become current for their own.
    g_current = this;
    ++frame_;
    // Fixed for the whole frame: a clock stopped by a hook later in this frame still lets tweens
    // advance by this dt, and time stands still from the next frame.
    dt_ = clockStopped() ? 0 : dt;
    realDt_ = realDt;
    time_ += dt_;
    realTime_ += realDt;
    if (beforeFrame) beforeFrame();
    physicsSteps(dt_);
    pointerEvents();
    keyEvents();
    startPending();
    updateAll();
    scheduler_.runInvokes();
    scheduler_.resumeDue();
    tweens_.advance(dt_, frame_);
    sound_->advance(realDt);
    // Comes before the flush so that what onDestroy or a newly loaded scene writes to the store
    // goes out in the same write.
    endOfFrame();
    if (store_) store_->flush(); // this frame's writes, as one file write
    input_.endFrame();
    if (afterFrame) afterFrame();
}

// Reasons form a set, so repeating one has no effect. After stops for "a" and "b", starting "a"
// leaves the clock stopped and starting "b" releases it. Sound is held on the first reason and
// released with the last.
void Engine::stopClock(const std::string& why) {
    if (std::find(clockStops_.begin(), clockStops_.end(), why) != clockStops_.end()) return;
    clockStops_.push_back(why);
    if (clockStops_.size() > 1) return;
    sound_->hold(true);
    trace("clock", "stop " + why);
}

void Engine::startClock(const std::string& why) {
    auto it = std::find(clockStops_.begin(), clockStops_.end(), why);
    if (it == clockStops_.end()) return;
    clockStops_.erase(it);
    if (!clockStops_.empty()) return;
    sound_->hold(false);
    trace("clock", "start");
}

// Runs as many whole steps as the time collected allows and carries the rest over. With a step of
// 0.02, a frame of 0.05 runs two steps and leaves 0.01; the next such frame runs three. The small
// tolerance keeps rounding from delaying a step that is due. The step must be above zero for the
// loop to end.
void Engine::physicsSteps(double dt) {
    physicsAccumulator_ += dt;
    while (physicsAccumulator_ + 1e-9 >= physics_.step) {
        physicsAccumulator_ -= physics_.step;
        // While this is set, deltaTime() returns the step instead of the frame time.
        inPhysics_ = true;
        physics_.runStep();
        inPhysics_ = false;
    }
}

// Works on a snapshot because a hook may add components, and checks liveness at each one because
// an earlier hook may have switched it off.
void Engine::deliverPointer(GameObject& o, void (Component::*hook)(), const char* op) {
    for (Component* c : o.componentSnapshot())
        if (c->isLive()) guarded(c, op, [&] { (c->*hook)(); });
}

// A press captures the object under it: drag and up go to that object wherever the pointer moves.
// Down and drag exclude each other within a frame, but up is tested separately, so a tap that
// starts and ends in one frame still delivers both.
void Engine::pointerEvents() {
    if (input_.pointerWentDown()) {
        pressed_.reset();
        Camera* cam = mainCamera();
        if (cam && cam->inViewport(input_.pointerPosition(), screen_)) {
            Vec3 w = cam->screenToWorld(input_.pointerPosition(), screen_);
            w.z = cam->gameObject().position().z;
            auto hit = physics_.raycast(w);
            // Past the safe area only what follows the screen's edges takes a touch.
            if (hit &&
                !touchReaches(*cam, input_.pointerPosition(), screen_, hit->collider->gameObject()))
                hit.reset();
            if (hit) {
                pressed_ = hit->collider->gameObject().handle();
                deliverPointer(*pressed_, &Component::onPointerDown, "onPointerDown");
            }
        }
    } else if (input_.pointerHeld()) {
        // Empty when the press hit nothing, or when the object has since been destroyed or become
        // inactive.
        if (GameObject* o = pressed_.get())
            deliverPointer(*o, &Component::onPointerDrag, "onPointerDrag");
    }
    if (input_.pointerWentUp()) {
        if (GameObject* o = pressed_.get())
            deliverPointer(*o, &Component::onPointerUp, "onPointerUp");
        pressed_.reset();
    }
}

void Engine::keyEvents() {
    if (!input_.backPressed()) return;
    // Collected before any hook runs, so a handler that changes the tree does not disturb the
    // walk, and both rounds see the same list.
    std::vector<Component*> all;
    forEachObject([&](GameObject& o) {
        for (Component* c : o.componentSnapshot())
            all.push_back(c);
    });
    // Whatever covers the game closes first, wherever it stands in the scene; then the scene.
    for (bool (Component::*hook)() : {&Component::onBackKey, &Component::onSceneBackKey})
        for (Component* c : all) {
            // Stays false if the hook throws, so the key is then offered to the next component.
            bool taken = false;
            if (c->isLive()) guarded(c, "onBackKey", [&] { taken = (c->*hook)(); });
            if (taken) {
                input_.useBack();
                return;
            }
        }
}

// A component switched off and on again before its start is queued twice; startPending drops the
// second entry through started_.
void Engine::noteLive(Component& c) {
    if (!c.started_) pendingStart_.push_back(c.handle());
}

void Engine::startPending() {
    std::vector<Handle<Component>> list;
    // Swapped out first, so a component that comes alive during a start() waits for the next
    // frame.
    list.swap(pendingStart_);
    for (auto& h : list) {
        Component* c = h.get();
        // One that is not live is dropped without loss, because refreshLive queues it again when
        // it comes back.
        if (!c || c->started_ || !c->live_) continue;
        // Set before the call, so a start() that throws is not repeated and updates still follow.
        c->started_ = true;
        guarded(c, "start", [c] { c->start(); });
    }
}

// Lists components in depth-first scene order. Liveness is left out and tested in updateAll, so
// switching a component on or off needs no rebuild.
void Engine::rebuildUpdateList() {
    updateList_.clear();
    forEachObject([this](GameObject& o) {
        for (auto& c : o.components())
            if (c->type().hasUpdate) updateList_.push_back(c.get());
    });
    structureDirty_ = false;
}

// A component that came alive after startPending ran is live but not started, so it gets no update
// this frame.
void Engine::updateAll() {
    if (structureDirty_) rebuildUpdateList();
    // A copy: components added or moved during the pass wait for the next frame.
    std::vector<Component*> list = updateList_;
    for (Component* c : list)
        if (c->live_ && c->started_) guarded(c, "update", [c] { c->update(); });
}

// Removes destroyed objects with their whole subtree, then removed components, then descends into
// the children. An index moves on only when nothing was erased at it, since the next element
// slides into that place.
void Engine::sweep(std::vector<std::unique_ptr<GameObject>>& list) {
    for (size_t i = 0; i < list.size();) {
        GameObject& o = *list[i];
        if (o.destroyed_) {
            auto owned = std::move(list[i]);
            list.erase(list.begin() + long(i));
            destroyTree(std::move(owned));
            continue;
        }
        auto& comps = o.components_;
        for (size_t k = 0; k < comps.size();) {
            if (comps[k]->removed_) {
                auto c = std::move(comps[k]);
                comps.erase(comps.begin() + long(k));
                // onDestroy pairs with created(): a component whose object was never active gets
                // neither.
                if (c->created_) guarded(c.get(), "onDestroy", [&] { c->onDestroy(); });
                structureDirty_ = true;
            } else {
                ++k;
            }
        }
        sweep(o.children_);
        ++i;
    }
}

// Takes ownership, switches the tree off, and then runs onDestroy throughout it. The objects are
// gathered in a list first and freed together on return, so an onDestroy can still reach its
// parent, siblings and children.
void Engine::destroyTree(std::unique_ptr<GameObject> o) {
    o->destroyed_ = true;
    o->active_ = false;
    o->refreshActive(false);
    std::vector<GameObject*> all;
    walk(*o, [&all](GameObject& x) { all.push_back(&x); });
    for (GameObject* x : all) {
        scheduler_.stopOnObject(*x);
        // A component removed this frame has not had its onDestroy yet either: the sweep
        // reaches a destroyed object before its removed components.
        // By index: an onDestroy may add components (they were never created, so they get none).
        for (size_t k = 0, n = x->components_.size(); k < n; ++k) {
            Component* c = x->components_[k].get();
            if (!c->created_) continue;
            // Set before the hook, so that sendMessage passes over this component and refreshLive
            // cannot make it live again.
            c->removed_ = true;
            guarded(c, "onDestroy", [c] { c->onDestroy(); });
        }
        unindexName(*x);
        if (pressed_.get() == x) pressed_.reset();
    }
    structureDirty_ = true;
    // unique_ptr frees the tree; handles to it now read as gone.
}

void Engine::endOfFrame() {
    if (removalPending_) {
        // Cleared before the sweep, so a removal asked for by an onDestroy sets it again and is
        // handled by a later sweep.
        removalPending_ = false;
        sweep(roots_);
    }
    if (pendingLoad_) {
        // Taken out before the load, so a loadScene call made while the new scene comes alive is
        // kept as a fresh request for the next frame's end.
        std::string name = std::move(*pendingLoad_);
        pendingLoad_.reset();
        try {
            startScene(name);
        } catch (const std::exception& e) {
            log_.error("scene \"" + name + "\" could not be loaded: " + e.what() +
                       "; staying in \"" + sceneName_ + "\"");
        }
        // Removals asked for while the new scene came alive (a duplicate of a kept object)
        // still belong to this frame: such objects never start.
        if (removalPending_) {
            removalPending_ = false;
            sweep(roots_);
        }
    }
}

// ---------------------------------------------------------------------------- objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    // The object is owned by its parent's child list or by the roots. The returned reference stays
    // valid when those lists grow, because they hold pointers.
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *o;
    ref.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(o));
    indexName(ref);
    structureDirty_ = true;
    // A root counts as having an active parent.
    ref.refreshActive(parent ? parent->activeInHierarchy_ : true);
    return ref;
}

// The slot stored in the object lets unindexName find its entry without a search.
void Engine::indexName(GameObject& o) {
    NameList& list = names_[o.name()];
    o.nameSlot_ = list.objects.size();
    list.objects.push_back(&o);
}

// A second call does nothing, as the slot is already cleared. The list is looked up under the
// present name, so a rename has to unindex the object first. From a, b, c, d, removing b and c
// leaves two holes in four places, which is tolerated; removing a makes three, and the list is
// squeezed to d with slot 0.
void Engine::unindexName(GameObject& o) {
    size_t slot = o.nameSlot_;
    if (slot == GameObject::kNoSlot) return;
    o.nameSlot_ = GameObject::kNoSlot;
    auto it = names_.find(o.name());
    if (it == names_.end()) return;
    NameList& list = it->second;
    if (slot >= list.objects.size() || list.objects[slot] != &o) { // never, but stay exact
        auto at = std::find(list.objects.begin(), list.objects.end(), &o);
        if (at == list.objects.end()) return;
        slot = size_t(at - list.objects.begin());
    }
    list.objects[slot] = nullptr;
    ++list.holes;
    // Holes at the end are dropped at once, so a list that is not empty ends in a real object.
    while (!list.objects.empty() && !list.objects.back()) {
        list.objects.pop_back();
        --list.holes;
    }
    if (list.objects.empty()) {
        names_.erase(it);
    } else if (list.holes * 2 > list.objects.size()) {
        std::erase(list.objects, nullptr);
        list.holes = 0;
        for (size_t i = 0; i < list.objects.size(); ++i)
            list.objects[i]->nameSlot_ = i;
    }
}

// Tells whether a comes first in depth-first scene order. It compares the paths from the root and,
// where they part, asks which branch stands first among its siblings. For paths P, X, A and P, Y
// they part at index 1, and the order of X and Y under P decides. An object counts as before
// itself.
bool Engine::isBefore(const GameObject& a, const GameObject& b) const {
    auto chain = [](const GameObject& x) {
        std::vector<const GameObject*> c;
        for (const GameObject* p = &x; p; p = p->parent())
            c.push_back(p);
        std::reverse(c.begin(), c.end());
        return c;
    };
    auto ca = chain(a), cb = chain(b);
    size_t i = 0;
    while (i < ca.size() && i < cb.size() && ca[i] == cb[i])
        ++i;
    if (i == ca.size()) return true; // a is an ancestor of b
    if (i == cb.size()) return false;
    const auto& siblings = i == 0 ? roots_ : ca[i - 1]->children();
    for (auto& s : siblings) {
        if (s.get() == ca[i]) return true;
        if (s.get() == cb[i]) return false;
    }
    return false;
}

// Inactive objects are passed over. Among several active ones the first in scene order wins, which
// need not be the first created.
GameObject* Engine::find(const std::string& name) const {
    auto it = names_.find(name);
    if (it == names_.end()) return nullptr;
    GameObject* best = nullptr;
    for (GameObject* o : it->second.objects)
        if (o && o->activeInHierarchy() && (!best || isBefore(*o, *best))) best = o;
    return best;
}

GameObject& Engine::get(const std::string& name) const {
    if (GameObject* o = find(name)) return *o;
    throw LookupError("no active object named \"" + name + "\"");
}

// Ends the object's timed work and forgets a press on it, so no drag or up reaches it if it
// becomes active again.
void Engine::noteObjectInactive(GameObject& o) {
    scheduler_.stopOnObject(o);
    if (pressed_.get() == &o) pressed_.reset();
}

void Engine::removeCamera(Camera* c) {
    std::erase(cameras_, c);
}

// Prefers the first live camera with the main tag and falls back to the first live one in the
// order they were added. The result is null when none is live.
Camera* Engine::mainCamera() const {
    Camera* first = nullptr;
    for (Camera* c : cameras_) {
        if (!c->isLive()) continue;
        if (c->gameObject().tag == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

Vec3 Engine::screenToWorld(Vec2 p) const {
    Camera* c = mainCamera();
    // Without a camera the coordinates pass through unchanged.
    return c ? c->screenToWorld(p, screen_) : Vec3{p.x, p.y, 0};
}

Vec2 Engine::worldToScreen(Vec3 w) const {
    Camera* c = mainCamera();
    return c ? c->worldToScreen(w, screen_) : Vec2{w.x, w.y};
}

// ---------------------------------------------------------------------------- messages

void Engine::sendMessage(GameObject& target, const std::string& name, MessageArg arg,
                         const std::string& sender) {
    // Observers hear of the message before delivery, even if nothing receives it.
    if (onMessage) onMessage(sender, target.path(), name, arg);
    bool any = false;
    for (Component* c : target.componentSnapshot()) {
        // The test is for removal and not for liveness, so disabled components still receive
        // messages.
        if (c->removed_) continue;
        const MessageEntry* m = c->type().message(name);
        if (!m) continue;
        // Set before the call: a handler that throws still counts as a receiver.
        any = true;
        guarded(c, name.c_str(), [&] { m->call(*c, arg); });
    }
    if (!any) {
        // The sender is not part of the key, so the same missing message from two senders is
        // logged once.
        std::string key = target.path() + "." + name;
        if (std::find(unknownMessagesLogged_.begin(), unknownMessagesLogged_.end(), key) ==
            unknownMessagesLogged_.end()) {
            unknownMessagesLogged_.push_back(key);
            log_.error("message " + name + " sent by " + sender + " reaches no component of " +
                       target.path());
        }
    }
}

void Engine::reportFailure(const Component* c, const std::string& operation,
                           const std::string& what) {
    if (c)
        log_.error(c->gameObject().path() + " " + c->typeName() + "." + operation + ": " + what);
    else
        log_.error(operation + ": " + what);
}

// ---------------------------------------------------------------------------- scenes

void Engine::loadScene(const std::string& name) {
    if (onLoadRequested) onLoadRequested(name);
    if (!scenes_ || !scenes_->has(name)) {
        log_.error("scene \"" + name + "\" is not in the build list; staying in \"" + sceneName_ +
                   "\"");
        return;
    }
    // A later request in the same frame replaces an earlier one.
    pendingLoad_ = name;
}

void Engine::loadScene(int buildIndex) {
    // A known index goes on to the overload by name, which notifies onLoadRequested; the call
    // below covers an index without a name. Either way the observer hears of it once.
    std::string name = scenes_ ? scenes_->nameAt(buildIndex) : std::string();
    if (name.empty()) {
        if (onLoadRequested) onLoadRequested("#" + std::to_string(buildIndex));
        log_.error("no scene at build index " + std::to_string(buildIndex) + "; staying in \"" +
                   sceneName_ + "\"");
        return;
    }
    loadScene(name);
}

// Destroys every root except those kept across loads, and a kept root already marked destroyed
// goes too.
void Engine::clearScene() {
    pressed_.reset();
    for (size_t i = 0; i < roots_.size();) {
        if (roots_[i]->keptAcrossLoads() && !roots_[i]->destroyed_) {
            ++i;
            continue;
        }
        auto o = std::move(roots_[i]);
        roots_.erase(roots_.begin() + long(i));
        destroyTree(std::move(o));
    }
    // Contacts of destroyed colliders went with them; kept pairs stay in contact (no second enter).
}

// Takes back roots built with activation suspended; they never ran, so nothing is called on them.
void Engine::discardRootsFrom(size_t first) {
    // Relies on build adding its new roots at the end, so that everything from first onward
    // belongs to the abandoned scene.
    while (roots_.size() > first) {
        auto o = std::move(roots_.back());
        roots_.pop_back();
        walk(*o, [this](GameObject& x) { unindexName(x); });
    }
    structureDirty_ = true;
}

// The result is discarded on success as well as on failure, and suspension is lifted on both
// paths.
void Engine::checkScene(const std::string& name) {
    if (!scenes_) throw std::runtime_error("no scenes are loaded");
    size_t before = roots_.size();
    activationSuspended_ = true;
    try {
        scenes_->build(name, *this);
    } catch (...) {
        discardRootsFrom(before);
        activationSuspended_ = false;
        throw;
    }
    discardRootsFrom(before);
    activationSuspended_ = false;
}

// Builds the new scene beside the old one, so a failed build throws with the old scene untouched.
// After that it swaps them, tells the new components that they are loaded, and activates them.
void Engine::startScene(const std::string& name) {
    if (!scenes_) throw std::runtime_error("no scenes are loaded");
    size_t before = roots_.size();
    activationSuspended_ = true;
    std::vector<GameObject*> built;
    try {
        built = scenes_->build(name, *this);
    } catch (...) {
        discardRootsFrom(before);
        activationSuspended_ = false;
        throw;
    }
    activationSuspended_ = false;
    // The old scene goes; the new one comes alive in scene order.
    std::vector<std::unique_ptr<GameObject>> fresh;
    // Set aside because clearScene would otherwise destroy the new roots with the old. Added back
    // afterwards, they stand behind the kept ones in scene order. The pointers in built stay
    // valid, as ownership moves but the objects do not.
    for (size_t i = before; i < roots_.size(); ++i)
        fresh.push_back(std::move(roots_[i]));
    roots_.resize(before);
    clearScene();
    for (auto& o : fresh)
        roots_.push_back(std::move(o));
    sceneName_ = name;
    structureDirty_ = true;
    // Every component of the new scene hears once that it is built, enabled or not.
    for (GameObject* o : built)
        walk(*o, [this](GameObject& g) {
            for (Component* c : g.componentSnapshot())
                guarded(c, "loaded", [c] { c->loaded(); });
        });
    // A separate pass, so each loaded() call has been made before activation starts.
    for (GameObject* o : built)
        o->refreshActive(true);
    if (onSceneStarted) onSceneStarted(name);
}

} // namespace eng
