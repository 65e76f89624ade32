#pragma once
// A full-screen ad that pays a reward once it has been watched long enough. Closing it
// earlier gives no reward. Used up once shown.
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/request.h"

namespace sdk::ads {

struct Reward {
    std::string type = "coins";
    int amount = 1;
};

struct RewardedEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string& message)> failedToShow;
    std::function<void(const Reward&)> earnedReward;
    std::function<void()> closed;
};

namespace detail {
struct RewardedState;
}

class RewardedAd {
  public:
    explicit RewardedAd(std::string unit);
    ~RewardedAd(); // as destroy(), without a trace line
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

  private:
    std::shared_ptr<detail::RewardedState> s_;

  public:
    RewardedEvents& events; // attach by assigning, detach with `events = {}`

    void load(const Request& request);
    bool isLoaded() const;
    void show(); // only a loaded ad shows
    void destroy();
    const std::string& unit() const;
};

} // namespace sdk::ads
