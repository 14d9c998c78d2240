// register.cpp — the advert listeners and the boost offer.
#include "ads/ads.h"
#include "ads/boost_canv.h"
#include "core/game_registry.h"
#include "engine/registry.h"

namespace game {

void registerAds(cw::Registry& reg) {
    reg.type<Ads>("Ads");
    reg.type<AdsRevord>("AdsRevord");
    reg.type<AdsBoostRes>("AdsBoostRes");
    // The one type here with an update(), which polls for a paid boost; the listeners act on
    // callbacks. start() draws `time` afresh, so a loaded value is overwritten.
    reg.type<BoostCanv>("BoostCanv").frameHook()
        .field("boostCanv", &BoostCanv::boostCanv)
        .field("instCanv", &BoostCanv::instCanv)
        .field("animator", &BoostCanv::animator)
        .field("time", &BoostCanv::time);
}

} // namespace game
