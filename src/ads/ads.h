// ads.h — the interstitial advert listener and the show-if-ready operation.
//
//   Ads::ShowAdsVideo(placement)   show when the service has an advert ready,
//                                  else log "Advertisment not ready"
#pragma once

#include <string>

namespace game {

class Ads {
public:
    /// Show-if-ready through the world's advert service.
    static void ShowAdsVideo(const std::string& placementId);
};

} // namespace game
