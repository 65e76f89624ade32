#pragma once
// Handles: references that outlive a call. Using a handle whose object or component is gone
// throws LookupError, the same failure as a lookup that finds nothing.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace eng {

class GameObject;
class Component;

// Thrown by lookups that find nothing; the engine catches it at the boundary of the running
// operation, logs one line and carries on.
struct LookupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace detail {
struct Anchor {
    GameObject* object = nullptr;
    Component* component = nullptr;
};
} // namespace detail

template <class T> class Handle {
  public:
    Handle() = default;
    Handle(T* p); // NOLINT: implicit on purpose, handles are taken from live things
    Handle(T& p) : Handle(&p) {}

    T* get() const {
        if (!anchor_) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return anchor_->object;
        } else {
            return static_cast<T*>(anchor_->component);
        }
    }
    bool alive() const { return get() != nullptr; }
    bool empty() const { return !anchor_; } // never set, as opposed to set and now gone
    explicit operator bool() const { return alive(); }
    T& operator*() const { return deref(); }
    T* operator->() const { return &deref(); }
    T& deref() const {
        if (T* p = get()) return *p;
        throw LookupError(anchor_ ? "reference to a destroyed " + std::string(kind())
                                  : "empty reference to a " + std::string(kind()));
    }
    void reset() { anchor_.reset(); }
    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }

  private:
    static const char* kind() { return std::is_same_v<T, GameObject> ? "object" : "component"; }
    std::shared_ptr<detail::Anchor> anchor_;
};

} // namespace eng
