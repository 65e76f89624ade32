#include "core/ads_service.h"

namespace core {

AdsService*& adsInstance() {
    static AdsService* instance = nullptr;
    return instance;
}

} // namespace core
