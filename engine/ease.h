#pragma once
// Easing curves: Penner's equations by their usual names, plus the game's own spring.
#include <optional>
#include <string_view>

namespace eng {

enum class Ease {
    linear,
    spring,
    easeInQuad,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
};

// Eased fraction for elapsed fraction t in [0, 1] (t is clamped).
float ease(Ease e, float t);
std::optional<Ease> easeByName(std::string_view name);
std::string_view easeName(Ease e);

} // namespace eng
