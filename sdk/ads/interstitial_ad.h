#pragma once
// A full-screen ad between scenes: created for a unit, loaded with a request, shown once.
// The player closes it with its close button; after that it is used up.
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/request.h"

namespace sdk::ads {

struct InterstitialEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening, closed, leftApplication;
};

namespace detail {
struct InterstitialState;
}

class InterstitialAd {
  public:
    explicit InterstitialAd(std::string unit);
    ~InterstitialAd(); // as destroy(), without a trace line
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

  private:
    std::shared_ptr<detail::InterstitialState> s_;

  public:
    InterstitialEvents& events; // attach by assigning, detach with `events = {}`

    void load(const Request& request);
    bool isLoaded() const;
    void show(); // only a loaded ad shows
    void destroy();
    const std::string& unit() const;
};

} // namespace sdk::ads
