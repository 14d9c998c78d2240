// ads_test.cpp — advert listeners paying revives and boosts, the boost offer,
// and the offer as shipped on the island.
#include "ads/ads.h"
#include "ads/boost_canv.h"
#include "core/shared_state.h"
#include "engine/render_build.h"
#include "support/game_fixture.h"

#include <algorithm>

namespace {

using namespace game;
namespace sh = game::shared;

// Loads a small scene with three advert listeners and a boost offer, then plays adverts against it
// and checks who pays. A test sets the shared dieBool or boostBool to mark a revive or boost as
// pending, chooses the service's readiness or result, requests an advert and runs a frame so that
// the result reaches the listeners. Effects are read back from the shared static fields, the
// world's log and the offer's panel.
class AdsTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        addTemplate("Reward", R"({"root": {"name": "Reward"}})");
        loadSceneText(R"({"objects": [
            {"name": "Ads", "components": [{"type": "Ads"}]},
            {"name": "Revive", "components": [{"type": "AdsRevord"}]},
            {"name": "Boost", "components": [{"type": "AdsBoostRes"}]},
            {"name": "Offer", "components": [{"type": "BoostCanv", "boostCanv": "Panel",
                "instCanv": "Reward", "animator": "Panel"}]},
            {"name": "Panel", "components": [{"type": "Animator"}]}
        ]})");
        frames(2); // listeners register and the service announces readiness
    }
    int logCount(const std::string& line) const {
        const auto& l = world->logLines();
        return int(std::count(l.begin(), l.end(), line));
    }
};

TEST_F(AdsTest, ReviveWithNoAdvertStaysPendingAndALaterInterstitialRevives) {
    sh::PlayerController::healthCount = -2;
    ads.setReady(false);
    AdsRevord::ShowAdsVideo("Rewarded_Android");
    sh::CanvasContoller::dieBool = true; // the revive action sets it whatever happened
    frames(1);
    EXPECT_EQ(logCount("Advertisment not ready"), 1);
    EXPECT_FLOAT_EQ(sh::PlayerController::healthCount, -2);
    EXPECT_TRUE(sh::CanvasContoller::dieBool);

    ads.setReady(true);
    // Every vital low first, so each one the reward sets is seen to be set.
    sh::PlayerController::foodCount = 0.2f;
    sh::PlayerController::waterCount = 0.3f;
    sh::PlayerController::energyCount = 0.1f;
    Ads::ShowAdsVideo("Interstitial_Android");
    frames(1);
    EXPECT_FLOAT_EQ(sh::PlayerController::healthCount, 1);
    EXPECT_FLOAT_EQ(sh::PlayerController::foodCount, 1);
    EXPECT_FLOAT_EQ(sh::PlayerController::waterCount, 1);
    EXPECT_FLOAT_EQ(sh::PlayerController::energyCount, 1);
    EXPECT_FALSE(sh::CanvasContoller::dieBool);
    EXPECT_EQ(logCount("+1"), 2) << "the interstitial listener and the paying reward listener";
}

TEST_F(AdsTest, SkippedAdvertLogsOncePerListenerAndPaysNothing) {
    sh::CanvasContoller::boostBool = true;
    // Must be set before the frame runs, since the advert takes its outcome then.
    ads.setNextResult(cw::ShowResult::Skipped);
    AdsBoostRes::ShowAdsVideo("Rewarded_Android");
    frames(1);
    // One line each from Ads, AdsRevord and AdsBoostRes: the result goes to all three, though only
    // the last asked for the advert.
    EXPECT_EQ(logCount("Хуй там"), 3);
    EXPECT_EQ(sh::Resources::woodResource, 0);
    EXPECT_TRUE(sh::CanvasContoller::boostBool) << "still pending";
}

TEST_F(AdsTest, BoostPaysTenWoodAndTenStoneOnceAndClosesTheOffer) {
    // Some wood and stone in the bag already: the boost adds to them.
    sh::Resources::woodResource = 3;
    sh::Resources::stoneResource = 5;
    sh::CanvasContoller::boostBool = true;
    AdsBoostRes::ShowAdsVideo("Rewarded_Android");
    frames(1);
    EXPECT_EQ(sh::Resources::woodResource, 13);
    EXPECT_EQ(sh::Resources::stoneResource, 15);
    EXPECT_FALSE(sh::CanvasContoller::boostBool);
    frames(1);
    EXPECT_FALSE(sh::BoostCanv::exitBool) << "the offer served the request";
    EXPECT_NE(object("Reward"), nullptr) << "the reward object was cloned";
}

TEST_F(AdsTest, FailedAdvertPaysNothingAndErrorsClearReadiness) {
    // Both flags must start true, or the later false would prove nothing.
    EXPECT_TRUE(sh::AdsRevord::reumeButtBool);
    EXPECT_TRUE(sh::AdsBoostRes::reumeButtBool);
    sh::CanvasContoller::dieBool = true;
    ads.setNextResult(cw::ShowResult::Failed);
    Ads::ShowAdsVideo("Interstitial_Android");
    frames(1);
    EXPECT_TRUE(sh::CanvasContoller::dieBool);
    // Called directly on one component, without the service, so only that listener's flag may
    // drop.
    find<AdsRevord>()->OnAdsDidError("x");
    EXPECT_FALSE(sh::AdsRevord::reumeButtBool);
    EXPECT_TRUE(sh::AdsBoostRes::reumeButtBool) << "each listener has its own flag";
}

TEST_F(AdsTest, BoostOfferCycleAndTheExtraCycleOfAReward) {
    auto* offer = find<BoostCanv>();
    cw::GameObject* panel = object("Panel");
    auto* anim = panel->getComponent<cw::Animator>();
    int t = offer->time;
    ASSERT_GE(t, 60);
    ASSERT_LT(t, 120);
    EXPECT_FALSE(panel->activeSelf());
    // The scene started two frames ago.
    seconds(t - 2.0 / 60 - 0.05);
    EXPECT_FALSE(panel->activeSelf());
    seconds(0.1);
    EXPECT_TRUE(panel->activeSelf());
    // Shown 0.05 s ago: the exit comes 20 s after the offer shows, and the
    // offer hides 6 s after its exit, neither a moment sooner.
    seconds(19.9);
    EXPECT_EQ(anim->triggerCount("Exit"), 0) << "just before 20 s";
    seconds(0.1);
    EXPECT_EQ(anim->triggerCount("Exit"), 1);
    EXPECT_TRUE(panel->activeSelf());
    seconds(5.9);
    EXPECT_TRUE(panel->activeSelf()) << "still shown just before 6 s after the exit";
    seconds(0.1);
    EXPECT_FALSE(panel->activeSelf());

    // A reward while hidden: clones, and a second cycle runs with the same time.
    sh::BoostCanv::exitBool = true;
    frames(1);
    EXPECT_FALSE(sh::BoostCanv::exitBool);
    seconds(t + 1);
    EXPECT_TRUE(panel->activeSelf());
    seconds(27);
    EXPECT_EQ(anim->triggerCount("Exit"), 3) << "two cycles each fired Exit once more";
}

// Pending revive and pending boost are separate flags, and a single finished advert settles both,
// whichever listener requested it.
TEST_F(AdsTest, OneFinishedAdvertPaysAPendingReviveAndBoostTogetherAndNeverShowsTheBanner) {
    sh::PlayerController::healthCount = -2;
    sh::CanvasContoller::dieBool = true;
    sh::CanvasContoller::boostBool = true;
    AdsRevord::ShowAdsVideo("Rewarded_Android");
    frames(1);
    EXPECT_FLOAT_EQ(sh::PlayerController::healthCount, 1);
    EXPECT_EQ(sh::Resources::woodResource, 10);
    EXPECT_EQ(sh::Resources::stoneResource, 10);
    EXPECT_FALSE(sh::CanvasContoller::dieBool);
    EXPECT_FALSE(sh::CanvasContoller::boostBool);
    EXPECT_EQ(logCount("+1"), 2) << "the interstitial listener's and one revive's";
    // Compares the whole list, so a banner or a second showing would add an entry and fail here.
    EXPECT_EQ(ads.shownPlacements(), (std::vector<std::string>{"Rewarded_Android"}));
}

TEST_F(AdsTest, BoostPaidWhileTheOfferShowsClosesItAtOnceAndTheOldCycleStillExits) {
    auto* offer = find<BoostCanv>();
    cw::GameObject* panel = object("Panel");
    auto* anim = panel->getComponent<cw::Animator>();
    const double t = offer->time;
    // SetUp has already run two frames, so the start lies 2/60 s before the present time.
    const double t0 = world->time() - 2.0 / 60; // the scene's start frame
    // Takes a moment counted from the scene's start and advances by what is left, so rounding to
    // frames does not add up over the steps. Calls must go forward in time.
    auto at = [&](double s) { seconds(t0 + s - world->time()); };
    auto rewards = [&] {
        int n = 0;
        world->forEachObject([&](cw::GameObject& o) { n += o.name == "Reward"; });
        return n;
    };

    // One second into the 20 for which the offer is shown, so the reward meets an open panel.
    at(t + 1);
    ASSERT_TRUE(panel->activeSelf());
    sh::CanvasContoller::boostBool = true;
    AdsBoostRes::ShowAdsVideo("Rewarded_Android");
    frames(1); // the advert plays between frames; the offer serves the reward in this frame
    EXPECT_FALSE(panel->activeSelf()) << "closed at once";
    EXPECT_FALSE(sh::BoostCanv::exitBool);
    EXPECT_EQ(rewards(), 1);
    EXPECT_EQ(sh::Resources::woodResource, 10);

    // The first cycle was in its 20 s when the reward came: it still fires "Exit"
    // and hides the (already hidden) offer 6 s later.
    at(t + 20.05);
    // The early close did not cancel the first cycle; its Exit still comes 20 seconds after it
    // showed the panel.
    EXPECT_EQ(anim->triggerCount("Exit"), 1);
    at(t + 26.05);
    EXPECT_FALSE(panel->activeSelf());
    // The cycle the reward started shows `time` seconds after the reward.
    at(2 * t + 1 + 2.0 / 60 - 0.05);
    // With t = 60 the reward comes just after 61 s, so the panel is still hidden at about 120.98
    // and shown at 121.08. The first cycle hid at 86 and could not show it again so soon, which
    // leaves the reward's cycle as the cause.
    EXPECT_FALSE(panel->activeSelf());
    at(2 * t + 1 + 2.0 / 60 + 0.05);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(rewards(), 1) << "one reward object per paid boost";
}

// --- the offer on the island ------------------------------------------------------

class ShippedBoostOffer : public test::GameFixture {};

TEST_F(ShippedBoostOffer, ShowsTimeSecondsAfterTheIslandStartsAndItsRewardOnTheScreen) {
    // A first visit: the 11.12 s opening hides the player, and the offer's
    // pause must not wait for it.
    loadScene("Light");
    frames(1);
    auto* offer = find<BoostCanv>();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->started()) << "the offer starts with the scene";
    cw::GameObject* panel = offer->boostCanv.get();
    ASSERT_NE(panel, nullptr);
    const double t = offer->time;
    seconds(t - 1.0 / 60 - 0.05);
    EXPECT_FALSE(panel->activeSelf());
    seconds(0.1);
    EXPECT_TRUE(panel->activeInHierarchy()) << "shown, and on a visible screen";

    // The boost is paid: its notice is drawn on the player's screen.
    sh::BoostCanv::exitBool = true;
    frames(1);
    cw::RenderList list;
    cw::CameraState cam;
    cw::buildRenderList(*world, list, 1280, 720, cam);
    const cw::UiLabel* notice = nullptr;
    for (const cw::UiItem& it : list.ui)
        if (it.kind == cw::UiItem::Kind::Label && it.label.text == "+10 wood  +10 stone")
            notice = &it.label;
    ASSERT_NE(notice, nullptr);
    EXPECT_GE(notice->x, 0);
    EXPECT_GE(notice->y, 0);
    EXPECT_LE(notice->x + notice->w, 1280);
    EXPECT_LE(notice->y + notice->h, 720);
}

} // namespace
