#pragma once
// What an ad request carries: targeting keywords and extra parameters (such as "npa").
#include <map>
#include <string>
#include <vector>

namespace sdk::ads {

// Extras the network reads on every request of an app for children: treat the request as
// directed at children, and serve nothing above the general-audience rating.
inline constexpr const char* kChildDirectedExtra = "tag_child_directed";
inline constexpr const char* kMaxRatingExtra = "rating_max";
inline constexpr const char* kRatingForChildren = "G";

struct Request {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;

    Request& addKeyword(std::string k) {
        keywords.push_back(std::move(k));
        return *this;
    }
    Request& addExtra(std::string key, std::string value) {
        extras[std::move(key)] = std::move(value);
        return *this;
    }
    // "keywords=a,b extras=k:v,..." for the trace; an empty part is left out.
    std::string describe() const;
};

} // namespace sdk::ads
