#pragma once
// Runs timed sequences and delayed method calls.
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/sequence.h"

namespace eng {

class Engine;

class Scheduler {
  public:
    explicit Scheduler(Engine& e) : engine_(e) {}
    ~Scheduler();
    void start(Component& owner, Sequence s, std::string name);
    void stopOwnedBy(const Component& owner);
    void stopOnObject(const GameObject& obj); // deactivated or destroyed
    void resumeDue();                         // frame step: waits that ran out resume
    void addInvoke(Component& owner, std::string method, double delay, double rate);
    void cancelInvoke(const Component& owner, const std::string& method);
    void runInvokes();
    size_t running() const { return tasks_.size(); }
    void clear();

  private:
    struct Task {
        Sequence::Handle root;
        detail::TaskState state;
        Handle<Component> owner;
        GameObject* object;
        std::string name;
        bool cancelled = false;
        bool running = false; // mid-step, possibly with a nested task on top of it
    };
    struct Invoke {
        Handle<Component> owner;
        std::string method;
        double at, rate;
        bool cancelled = false;
    };
    bool resume(Task& t); // false when the task is over
    void destroy(Task& t);
    void collect();
    Engine& engine_;
    std::vector<std::unique_ptr<Task>> tasks_;
    std::vector<Invoke> invokes_;
    Task* running_ = nullptr;
};

} // namespace eng
