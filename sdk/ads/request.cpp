/*
 * Writes a request as the one line of text used in load traces.
 */
#include "sdk/ads/request.h"

namespace sdk::ads {

std::string Request::describe() const {
    std::string s;
    if (!keywords.empty()) {
        s += "keywords=";
        for (size_t i = 0; i < keywords.size(); ++i)
            s += (i ? "," : "") + keywords[i];
    }
    if (!extras.empty()) {
        s += s.empty() ? "extras=" : " extras=";
        bool first = true;
        // The map gives its keys sorted, so the order of adding does not show.
        for (auto& [k, v] : extras) {
            s += (first ? "" : ",") + k + ":" + v;
            first = false;
        }
    }
    return s;
}

} // namespace sdk::ads
