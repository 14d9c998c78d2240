// ads.cpp — show-if-ready.
#include "ads/ads.h"

#include "platform/ads.h"
#include "platform/world.h"

namespace game {

void Ads::ShowAdsVideo(const std::string& placementId) {
    cw::World* world = cw::World::current();
    if (!world) return;
    cw::AdService* service = world->ads();
    if (service && service->isReady()) service->show(placementId);
    else world->log("Advertisment not ready");
}

} // namespace game
