// advert_request.cpp — show-if-ready.
#include "core/advert_request.h"

#include "engine/ads.h"
#include "engine/world.h"

namespace game {

// With no current world this returns without even a log line. A missing service and an unready one
// share the same message.
void showAdvert(const std::string& placementId) {
    cw::World* world = cw::World::current();
    if (!world) return;
    cw::AdService* service = world->ads();
    if (service && service->isReady()) service->show(placementId);
    else world->log("Advertisment not ready");
}

} // namespace game
