#pragma once
// Timed sequences: C++20 coroutines that wait between their steps.
//
//   Sequence BoardClick() {
//       co_await wait(0.001);
//       ...
//   }
//
// A wait resumes on the first frame at which the waited time has passed, and never in the
// frame it began. A sequence may co_await another Sequence (it runs inline, as one).
#include <coroutine>
#include <exception>
#include <utility>

namespace eng {

class Scheduler;

namespace detail {
// Shared by a sequence and every sequence it awaits: where the chain is suspended.
struct TaskState {
    double resumeAt = 0;
    bool realtime = false;
    long notBeforeFrame = 0;
    // The innermost sequence of the chain, suspended in its wait: resuming the outermost one
    // instead would skip the rest of a nested sequence.
    std::coroutine_handle<> waiting;
};
} // namespace detail

class [[nodiscard]] Sequence {
  public:
    struct promise_type {
        detail::TaskState* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return bool(h_); }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a sequence runs it inside the awaiting one. The awaiter owns the inner
    // sequence, so its frame lives exactly as long as the await.
    struct Awaiter {
        Handle child;
        explicit Awaiter(Handle h) : child(h) {}
        Awaiter(Awaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
        Awaiter(const Awaiter&) = delete;
        ~Awaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().task = parent.promise().task;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() && noexcept { return Awaiter(release()); }

  private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// co_await wait(seconds) / waitRealtime(seconds) / nextFrame()
struct Wait {
    double seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
inline Wait wait(double seconds) {
    return {seconds, false};
}
inline Wait waitRealtime(double seconds) {
    return {seconds, true};
}
inline Wait nextFrame() {
    return {0, false};
}

} // namespace eng
