#pragma once
// The engine's hooks (beforeFrame, onSceneStarted, onMessage, ...) hold one function each;
// several listeners share one by chaining: the earlier listener runs first.
namespace eng {

template <class Hook, class F> void chainHook(Hook& hook, F extra) {
    hook = [previous = hook, extra](const auto&... args) {
        if (previous) previous(args...);
        extra(args...);
    };
}

} // namespace eng
