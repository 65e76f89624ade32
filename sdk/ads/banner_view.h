#pragma once
// A banner: created for a unit, loaded with a request, then shown and hidden. A loaded banner
// stays hidden until show() (and one shown before its load appears when the load is done).
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/request.h"

namespace sdk::ads {

enum class BannerSize { Smart, Standard };
enum class BannerPosition { Top, Bottom };

struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening, closed, leftApplication;
};

namespace detail {
struct BannerState;
}

class BannerView {
  public:
    BannerView(std::string unit, BannerSize size, BannerPosition position);
    ~BannerView(); // as destroy(), without a trace line
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

  private:
    std::shared_ptr<detail::BannerState> s_;

  public:
    BannerEvents& events; // attach by assigning, detach with `events = {}`

    void load(const Request& request);
    void show();
    void hide();
    void destroy();
    bool isLoaded() const;
    bool isShown() const; // wanted on screen and loaded
    const std::string& unit() const;
};

} // namespace sdk::ads
