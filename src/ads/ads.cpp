// ads.cpp — show-if-ready and the listeners' callbacks.
#include "ads/ads.h"

#include "core/advert_request.h"
#include "core/shared_state.h"
#include "engine/world.h"

namespace game {

namespace {
// The skip message is the game's own text, logged as it stands.
constexpr const char* kSkipped = "Хуй там";
} // namespace

// Without an advert service the listener stays unregistered and hears nothing. It is added before
// initialize, so a callback raised during that call already finds it.
void AdListenerBase::start() {
    cw::AdService* service = world().ads();
    if (!service) return;
    service->addListener(gameObject().id(), this);
    service->addPlacement(video);
    service->addPlacement(rewardedVideo);
    service->initialize(gameId, testMode);
}

void AdListenerBase::ShowAdsVideo(const std::string& placementId) { showAdvert(placementId); }

void Ads::OnAdsDidFinish(const std::string&, cw::ShowResult result) {
    if (result == cw::ShowResult::Skipped) world().log(kSkipped);
    else if (result == cw::ShowResult::Finished) world().log("+1");
}

void RewardListener::OnAdsReady(const std::string& placementId) {
    if (placementId == rewardedVideo) ready() = true;
}

// The error carries no placement, so a failure of any advert lowers the flag until the rewarded
// placement reports ready again.
void RewardListener::OnAdsDidError(const std::string&) { ready() = false; }

void RewardListener::OnAdsDidFinish(const std::string&, cw::ShowResult result) {
    // Any advert that finishes unskipped pays what is pending, an interstitial too.
    if (result == cw::ShowResult::Skipped) {
        world().log(kSkipped);
        return;
    }
    // Any other result pays nothing and, like a skip, leaves both pending flags set for a later
    // advert.
    if (result != cw::ShowResult::Finished) return;
    if (shared::CanvasContoller::dieBool) {
        world().log("+1");
        shared::PlayerController::healthCount = 1;
        shared::PlayerController::foodCount = 1;
        shared::PlayerController::waterCount = 1;
        shared::PlayerController::energyCount = 1;
        shared::CanvasContoller::dieBool = false;
    }
    // Tested apart from the revive, so one advert pays both when both are pending: 5 wood becomes
    // 15 in the same call that sets the four counts to 1.
    if (shared::CanvasContoller::boostBool) {
        shared::Resources::woodResource += 10;
        shared::Resources::stoneResource += 10;
        // Picked up by BoostCanv::update, which closes the offer and lowers this flag itself.
        shared::BoostCanv::exitBool = true;
        shared::CanvasContoller::boostBool = false;
    }
}

bool& AdsRevord::ready() { return shared::AdsRevord::reumeButtBool; }
bool& AdsBoostRes::ready() { return shared::AdsBoostRes::reumeButtBool; }

} // namespace game
