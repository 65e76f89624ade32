/*
 * Runs coroutine sequences and timed method calls on behalf of components. Starting a sequence
 * runs it to its first wait; each wait records in the task's state when it may go on, and
 * resumeDue later continues the tasks whose time and frame have come. Stopping a task marks it
 * cancelled, and collect erases it once no task is mid-step. Invokes are marked and erased after
 * their pass in the same way.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/engine.h"

namespace eng {

void Wait::await_suspend(Sequence::Handle h) const {
    Engine& e = current();
    detail::TaskState* t = h.promise().task;
    t->realtime = realtime;
    t->resumeAt = (realtime ? e.realTime() : e.time()) + seconds;
    // Even a wait of 0 seconds ends the step for this frame.
    t->notBeforeFrame = e.frame() + 1;
    t->waiting = h;
}

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::clear() {
    // A coroutine handle does not free its frame when it goes away, so each root is destroyed by
    // hand.
    for (auto& t : tasks_)
        if (t->root) t->root.destroy();
    tasks_.clear();
    invokes_.clear();
}

void Scheduler::start(Component& owner, Sequence s, std::string name) {
    if (!s.valid()) return;
    if (!owner.gameObject().activeInHierarchy())
        throw std::runtime_error("cannot start " + (name.empty() ? "a sequence" : name) + ": " +
                                 owner.gameObject().path() + " is inactive");
    auto t = std::make_unique<Task>();
    t->root = s.release();
    t->root.promise().task = &t->state;
    t->owner = Handle<Component>(&owner);
    t->object = &owner.gameObject();
    t->name = name.empty() ? "sequence" : std::move(name);
    // The task lives on the heap, so this reference holds even if the first steps start more
    // sequences and tasks_ reallocates.
    Task& ref = *t;
    tasks_.push_back(std::move(t));
    // A sequence runs its first steps at once, up to its first wait.
    if (!resume(ref)) {
        destroy(ref);
        collect();
    }
}

bool Scheduler::resume(Task& t) {
    // Calls nest when a step starts another sequence; restoring the outer task keeps collect from
    // erasing while that one is still mid-step.
    Task* outer = running_;
    running_ = &t;
    t.running = true;
    std::coroutine_handle<> h = t.state.waiting ? t.state.waiting : std::coroutine_handle<>(t.root);
    // Cleared before resuming, because the step may store its next wait here.
    t.state.waiting = {};
    h.resume();
    t.running = false;
    running_ = outer;
    if (t.root.done()) {
        if (auto err = t.root.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                engine_.reportFailure(t.owner.get(), t.name, e.what());
            } catch (...) {
                engine_.reportFailure(t.owner.get(), t.name, "unknown error");
            }
        }
        return false;
    }
    // A task cancelled during its own step could not be freed then; false makes the caller destroy
    // it now.
    return !t.cancelled;
}

void Scheduler::destroy(Task& t) {
    // A task mid-step (this one, or one further out that started it) is freed once it suspends.
    if (t.root && !t.running) {
        t.root.destroy();
        t.root = {};
    }
    t.cancelled = true;
}

void Scheduler::collect() {
    if (running_) return; // a task is mid-step; it is collected after it suspends
    std::erase_if(tasks_, [](auto& t) {
        if (!t->cancelled) return false;
        if (t->root) t->root.destroy();
        return true;
    });
}

void Scheduler::stopOwnedBy(const Component& owner) {
    for (auto& t : tasks_)
        if (t->owner.get() == &owner) destroy(*t);
    collect();
}

void Scheduler::stopOnObject(const GameObject& obj) {
    for (auto& t : tasks_)
        if (t->object == &obj) destroy(*t);
    collect();
}

void Scheduler::resumeDue() {
    const long frame = engine_.frame();
    // Sequences started during this pass wait for the next frame (notBeforeFrame).
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Task& t = *tasks_[i];
        if (t.cancelled || frame < t.state.notBeforeFrame) continue;
        double now = t.state.realtime ? engine_.realTime() : engine_.time();
        if (now + 1e-9 < t.state.resumeAt) continue;
        if (!resume(t)) destroy(t);
    }
    collect();
}

void Scheduler::addInvoke(Component& owner, std::string method, double delay, double rate) {
    if (!owner.type().message(method))
        throw LookupError(owner.typeName() + " has no method " + method + " to invoke");
    invokes_.push_back(
        {Handle<Component>(&owner), std::move(method), engine_.time() + delay, rate});
}

void Scheduler::cancelInvoke(const Component& owner, const std::string& method) {
    // An empty method name cancels all of the owner's invokes.
    for (auto& iv : invokes_)
        if (iv.owner.get() == &owner && (method.empty() || iv.method == method))
            iv.cancelled = true;
}

void Scheduler::runInvokes() {
    const double now = engine_.time();
    for (size_t i = 0; i < invokes_.size(); ++i) {
        Invoke iv = invokes_[i]; // the list may grow while we call
        if (iv.cancelled || now + 1e-9 < iv.at) continue;
        Component* c = iv.owner.get();
        if (!c || c->removed()) {
            invokes_[i].cancelled = true;
            continue;
        }
        // A negative rate means one call. Repeats count from the due time, not from now, so late
        // frames add no drift: due at 12 with rate 0.5 and run at 12.3, the next is due at 12.5.
        if (iv.rate >= 0)
            invokes_[i].at = iv.at + std::max(iv.rate, 1e-6);
        else
            invokes_[i].cancelled = true;
        // The entry is updated before the call, so a method that cancels its own invoke is not
        // overruled afterwards.
        if (const MessageEntry* m = c->type().message(iv.method))
            engine_.guarded(c, iv.method.c_str(), [&] { m->call(*c, MessageArg::none()); });
    }
    std::erase_if(invokes_, [](const Invoke& iv) { return iv.cancelled; });
}

} // namespace eng
