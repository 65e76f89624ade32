/*
 * Registers the ad layer, close button and tap component with the engine by name.
 */
#include "sdk/ads/register.h"

#include "sdk/ads/ad_layer.h"

namespace sdk::ads {

void registerAdsComponents(eng::ComponentRegistry& r) {
    r.add<AdLayer>("AdLayer");
    r.add<CloseButton>("AdCloseButton");
    r.add<AdTap>("AdTap").field("banner", &AdTap::banner);
}

} // namespace sdk::ads
