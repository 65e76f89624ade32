#include "stages/paint/arrow_trig.h"

#include <charconv>

#include "engine/engine.h"
#include "engine/physics.h"
#include "stages/paint/paint_obj.h"

namespace stages::paint {

using namespace eng;

std::optional<int> SegmentNumber(const std::string& name) {
    int v = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, v);
    if (name.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

// Anything that is not a numbered segment (the wheel's rim, a button) is passed over.
void ArrowTrig::onTriggerEnter(BoxCollider& other) {
    std::optional<int> n = SegmentNumber(other.gameObject().name());
    if (!n) return;
    color = *n;
    find("Controller").component<PaintObj>().ColorVal = color;
}

} // namespace stages::paint
