#pragma once
// A JSON integer as a 32-bit int. Files hold 64-bit numbers; a value past 32 bits is not the
// value it would wrap to, so it is no value at all.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace eng {

inline std::optional<int> int32Of(const nlohmann::json& j) {
    if (!j.is_number_integer()) return std::nullopt;
    constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > std::uint64_t(hi)) return std::nullopt;
    } else if (j.get<std::int64_t>() < lo || j.get<std::int64_t>() > hi) {
        return std::nullopt;
    }
    return j.get<int>();
}

} // namespace eng
