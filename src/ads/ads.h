// ads.h — the three advert listeners and their show-if-ready operation.
//
//   Ads           the interstitial listener: only logs results
//   AdsRevord     reward listener: pays the pending revive and boost
//   AdsBoostRes   second reward listener, same behaviour, own readiness flag
//   ShowAdsVideo  show-if-ready, identical in the three classes
//
// Every listener hears every callback. The finish callback pays whatever is
// pending and clears the flag, so with two reward listeners the first pays and
// the second finds nothing left: each pending reward is paid once per advert.
#pragma once

#include "core/advert_request.h"
#include "engine/ads.h"
#include "engine/component.h"

#include <string>

namespace game {

/// Fields and start hook shared by the three listeners.
class AdListenerBase : public cw::Component, public cw::AdListener {
public:
    void start() override;
    /// Show-if-ready through the world's advert service.
    static void ShowAdsVideo(const std::string& placementId);

protected:
    std::string gameId = cw::adGameIdSetting();
    std::string video = placements::Interstitial;
    std::string rewardedVideo = placements::Rewarded;
    std::string banner = placements::Banner; // never shown
    bool testMode = true;
};

class Ads final : public AdListenerBase {
public:
    void OnAdsReady(const std::string&) override {}
    void OnAdsDidError(const std::string&) override {}
    void OnAdsDidStart(const std::string&) override {}
    void OnAdsDidFinish(const std::string& placementId, cw::ShowResult result) override;
};

/// The pay-out of the two reward listeners; `ready` is the class's own flag.
class RewardListener : public AdListenerBase {
public:
    void OnAdsReady(const std::string& placementId) override;
    void OnAdsDidError(const std::string& message) override;
    void OnAdsDidStart(const std::string&) override {}
    void OnAdsDidFinish(const std::string& placementId, cw::ShowResult result) override;

protected:
    virtual bool& ready() = 0;
};

class AdsRevord final : public RewardListener {
protected:
    bool& ready() override;
};

class AdsBoostRes final : public RewardListener {
protected:
    bool& ready() override;
};

} // namespace game
