// forage_test.cpp — coconut spawners and coconuts, berry bushes, fishing spots and
// water sources built from their templates, with a stand-in player walking in and out.
#include "core/shared_state.h"
#include "gathering/bobbies_zone.h"
#include "gathering/cocos_enabl.h"
#include "gathering/cocos_zone.h"
#include "gathering/fish_zone.h"
#include "gathering/water_zone.h"
#include "engine/ui.h"
#include "support/game_fixture.h"

#include <set>
#include <string>

namespace {

using game::shared::PlayerController;
using game::shared::Resources;

// Parking spot for the walker, outside the zones these tests open. It repeats the position written
// in build's JSON, so the two have to change together.
constexpr cw::Vec3 kAway{60, 0, 60};

// A scene of zones plus "Walker", a body tagged "Player" with the player's capsule.
class ForageTest : public test::GameFixture {
protected:
    // `objects` is a bare list of JSON objects with no brackets and no trailing comma. It must
    // hold at least one object, because a comma and the walker are appended straight after it.
    void build(const std::string& objects) {
        loadSceneText(R"({"objects": [)" + objects + R"(,
            {"name": "Walker", "tag": "Player", "position": [60, 0, 60], "components": [
                {"type": "RigidBody", "useGravity": false},
                {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]}]})");
        // This frame runs the start hooks. Tests rely on it having passed, since spawners draw
        // their wait and canvases hide themselves in it.
        frames(1);
    }
    // Moves the walker in one jump and then runs a frame, so trigger enters and exits have been
    // delivered by the time it returns. Nothing between the two places is touched.
    void walkTo(cw::Vec3 p) {
        object("Walker")->setPosition(p);
        frames(1);
    }
    /// Clicks the zone's button as a player does: it has to be on screen.
    bool tap(const std::string& buttonPath) {
        // The lookup gives null once an object has been destroyed. Treating that like a hidden
        // button lets tests expect a plain false after a canvas has gone.
        cw::GameObject* b = object(buttonPath);
        if (!b || !cw::uiVisible(*b)) return false;
        return b->getComponent<cw::Button>()->click();
    }
};

// --- coconuts ---------------------------------------------------------------------

TEST_F(ForageTest, SpawnerDrawsItsWaitFromFiftyToFourHundredNinetyNine) {
    // Forty palms, 10 apart, are each given a time of 7. That lies outside 50 to 499, so the range
    // check passes only if the start hook has replaced the value from the scene.
    std::string palms;
    for (int i = 0; i < 40; ++i)
        palms += std::string(i ? "," : "") + R"({"template": "Palm", "name": "P)" + std::to_string(i) +
                 R"(", "position": [)" + std::to_string(i * 10) + R"(, 0, 0], "set": {"CocosEnabl": {"time": 7}}})";
    build(palms);
    std::set<int> seen;
    for (auto* s : world->findAll<game::CocosEnabl>()) {
        EXPECT_GE(s->time, 50);
        EXPECT_LE(s->time, 499);
        seen.insert(s->time);
        ASSERT_NE(s->cocosPlase.get(), nullptr);
        EXPECT_FALSE(s->cocosPlase->activeSelf()) << "the place marker hides at start";
    }
    // Repeats are allowed. Forty even draws from 450 values give about 38 different ones, so a
    // bound of 30 leaves ample room for chance while still catching a draw shared between
    // spawners.
    EXPECT_GT(seen.size(), 30u) << "each spawner draws its own";
}

// With a time of 50, the coconut comes at 50 s, goes at 90 s and the next comes at 140 s, which is
// 40 + 50 after the first.
TEST_F(ForageTest, CoconutComesAfterTimeStaysFortySecondsAndComesBackEveryFortyPlusTime) {
    build(R"({"template": "Palm", "name": "Palm", "position": [5, 0, 5]})");
    auto* spawner = find<game::CocosEnabl>();
    // Read after build's frame, because the start hook draws the value there.
    const double t = spawner->time;
    const double t0 = world->time(); // the start frame
    auto coconuts = [&] { return world->findAll<game::CocosZone>().size(); };
    // Runs up to an offset from t0 rather than for a length of time, so frame rounding does not
    // add up over several calls. Offsets have to be given in rising order.
    auto at = [&](double s) { seconds(t0 + s - world->time()); };

    // The 0.05 s margins on either side of an event are three frames of 1/60 s, enough to absorb
    // rounding to whole frames.
    at(t - 0.05);
    EXPECT_EQ(coconuts(), 0u);
    at(t + 0.05);
    ASSERT_EQ(coconuts(), 1u);
    EXPECT_EQ(Resources::worldCocosNumber, 1);
    cw::GameObject* nut = spawner->current();
    ASSERT_NE(nut, nullptr);
    EXPECT_TRUE(nut->activeInHierarchy());
    cw::Vec3 place = object("Palm/CocosPlace")->position();
    EXPECT_NEAR(nut->position().x, place.x, 1e-4);
    EXPECT_NEAR(nut->position().z, place.z, 1e-4);
    at(t + 39.95);
    EXPECT_EQ(coconuts(), 1u);
    at(t + 40.05);
    EXPECT_EQ(coconuts(), 0u) << "shown for 40 s";
    EXPECT_EQ(Resources::worldCocosNumber, 1) << "an untaken coconut going away is not counted";
    at(2 * t + 39.95);
    EXPECT_EQ(coconuts(), 0u);
    at(2 * t + 40.05);
    EXPECT_EQ(coconuts(), 1u) << "the next comes 40 + time after the first";
    EXPECT_EQ(Resources::worldCocosNumber, 2);
}

// With a time of 50, the take comes at 60 s and the next coconut at 140 s, the same moment as if
// the first had been left to expire.
TEST_F(ForageTest, TakingACoconutDoesNotShortenTheCycle) {
    build(R"({"template": "Palm", "name": "Palm"})");
    auto* spawner = find<game::CocosEnabl>();
    const double t = spawner->time;
    const double t0 = world->time();
    auto at = [&](double s) { seconds(t0 + s - world->time()); };

    at(t + 0.05);
    cw::GameObject* nut = spawner->current();
    ASSERT_NE(nut, nullptr);
    at(t + 10);
    // The position is passed by value, so the walker's target does not depend on the coconut
    // staying alive.
    walkTo(nut->position());
    EXPECT_TRUE(find<game::CocosZone>()->cocosZone);
    ASSERT_TRUE(tap("Coconut/CocosCanvas/Button"));
    EXPECT_EQ(Resources::cocosResource, 1);
    EXPECT_TRUE(PlayerController::takeCocos);
    // Taking lowers the world count again, unlike a coconut that runs out its 40 s and leaves the
    // count as it was.
    EXPECT_EQ(Resources::worldCocosNumber, 0);
    // The resource and the flags change within the click. The removal is checked after one more
    // frame.
    frames(1);
    EXPECT_EQ(spawner->current(), nullptr);
    EXPECT_TRUE(world->findAll<game::CocosZone>().empty()) << "coconut, canvas and zone go";
    walkTo(kAway);
    at(2 * t + 39.95); // 30 + time after the take
    EXPECT_TRUE(world->findAll<game::CocosZone>().empty()) << "not sooner";
    at(2 * t + 40.05);
    EXPECT_EQ(world->findAll<game::CocosZone>().size(), 1u);
}

// The coconut is placed straight from its template with no spawner, so no timer can remove it
// during the test.
TEST_F(ForageTest, CoconutButtonShowsOnlyWhileThePlayerIsInside) {
    build(R"({"template": "Coconut", "name": "Coconut"})");
    cw::GameObject* canvas = object("Coconut/CocosCanvas");
    EXPECT_FALSE(tap("Coconut/CocosCanvas/Button"));
    walkTo({0.5f, 0, 0.5f});
    EXPECT_TRUE(canvas->activeSelf());
    walkTo(kAway);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_FALSE(tap("Coconut/CocosCanvas/Button"));
    EXPECT_EQ(Resources::cocosResource, 0);
}

// --- berries ------------------------------------------------------------------------

TEST_F(ForageTest, BushGivesItsOneOrTwoBerriesOnce) {
    // Bushes stand 20 apart so that the walker is inside one zone at a time, and twelve of them
    // give both yields a chance to occur.
    std::string bushes;
    for (int i = 0; i < 12; ++i)
        bushes += std::string(i ? "," : "") + R"({"template": "BerryBush", "name": "B)" + std::to_string(i) +
                  R"(", "position": [)" + std::to_string(i * 20) + R"(, 0, 0]})";
    build(bushes);
    std::set<int> seen;
    for (int i = 0; i < 12; ++i) {
        std::string name = "B" + std::to_string(i);
        auto* bush = object(name)->getComponent<game::BobbiesZone>();
        ASSERT_TRUE(bush->berries() == 1 || bush->berries() == 2) << bush->berries();
        seen.insert(bush->berries());
        // The resource keeps growing from bush to bush, so each round compares against its own
        // starting value.
        int before = Resources::bobsResource;
        EXPECT_FALSE(tap(name + "/BobbiesCanvas/Button")) << "hidden until the player comes";
        walkTo({float(i * 20), 0, 0.3f});
        EXPECT_TRUE(bush->bobbiesZone);
        ASSERT_TRUE(tap(name + "/BobbiesCanvas/Button"));
        EXPECT_EQ(Resources::bobsResource, before + bush->berries());
        // The click itself clears the flag, before any frame has run.
        EXPECT_FALSE(bush->bobbiesZone);
        // The canvas and the berries are gone after this frame, but the bush stays, which is why
        // its component can still be read below.
        frames(1);
        EXPECT_EQ(object(name + "/BobbiesCanvas"), nullptr);
        EXPECT_EQ(object(name + "/Berries"), nullptr);
        EXPECT_FALSE(tap(name + "/BobbiesCanvas/Button")) << "cannot be taken twice";
        // Going out and in again produces a fresh enter, which must not bring the button or a
        // second payment back.
        walkTo(kAway);
        walkTo({float(i * 20), 0, 0.3f});
        EXPECT_EQ(Resources::bobsResource, before + bush->berries());
    }
    // If both yields are equally likely, all twelve bushes agree once in 2048 runs.
    EXPECT_EQ(seen.size(), 2u) << "both 1 and 2 occur";
}

// --- fishing ------------------------------------------------------------------------

class FishTest : public ForageTest {
protected:
    // The base set-up comes first because build needs its world. Each fishing test then starts
    // with the player already inside the zone, and a failed assertion here keeps the test body
    // from running.
    void SetUp() override {
        ForageTest::SetUp();
        build(R"({"template": "FishingSpot", "name": "Spot"})");
        spot = find<game::FishZone>();
        walkTo({0, 0, 0});
        ASSERT_TRUE(spot->fishZone);
    }
    bool press() { return tap("Spot/FishCanvas/Button"); }
    // A plain pointer that is valid only while the spot exists. Tests that fish the spot empty
    // must not read it after the removal.
    game::FishZone* spot = nullptr;
};

// Presses at 0 s and 1 s pay at 7 s and 8 s. The checks fall at 6.95, 7.05, 7.95 and 8.05 s, so
// the waits run side by side and not one after the other.
TEST_F(FishTest, TwoPressesGiveTwoFishEachSevenSecondsAfterItsPress) {
    ASSERT_TRUE(press());
    EXPECT_TRUE(PlayerController::fishing);
    seconds(1);
    ASSERT_TRUE(press());
    seconds(5.95);
    EXPECT_EQ(Resources::fishResource, 0);
    seconds(0.1);
    EXPECT_EQ(Resources::fishResource, 1);
    EXPECT_EQ(spot->catches(), 1);
    seconds(0.9);
    EXPECT_EQ(Resources::fishResource, 1);
    seconds(0.1);
    EXPECT_EQ(Resources::fishResource, 2);
    EXPECT_EQ(spot->catches(), 2);
    EXPECT_FALSE(PlayerController::fishing);
}

// The waits would end at 7 s and 7.5 s. The player leaves at 2.5 s, and ten further seconds cover
// both moments.
TEST_F(FishTest, LeavingStopsFishingAtOnceAndCancelsEveryWait) {
    ASSERT_TRUE(press());
    seconds(0.5);
    ASSERT_TRUE(press());
    seconds(2);
    walkTo(kAway);
    EXPECT_FALSE(spot->fishZone);
    EXPECT_FALSE(PlayerController::fishing);
    EXPECT_FALSE(object("Spot/FishCanvas")->activeSelf());
    seconds(10);
    EXPECT_EQ(Resources::fishResource, 0);
    EXPECT_EQ(spot->catches(), 0);
    // Back again: fishing works as before.
    walkTo({0, 0, 0});
    ASSERT_TRUE(press());
    seconds(7.05);
    EXPECT_EQ(Resources::fishResource, 1);
}

// Catches are due at 7, 7 and 8 s. The fourth would come at 8.5 s, after the spot has gone.
TEST_F(FishTest, TheThirdCatchRemovesTheSpotInTheNextFrame) {
    ASSERT_TRUE(press());
    ASSERT_TRUE(press());
    seconds(1);
    ASSERT_TRUE(press());
    seconds(0.5);
    ASSERT_TRUE(press()); // still waiting when the spot goes
    // An ObjRef turns false once its object is destroyed, which the plain `spot` pointer cannot
    // show.
    cw::ObjRef ref(&spot->gameObject());
    // Run frame by frame up to the third catch.
    while (spot->catches() < 3 && world->time() < 20) frames(1);
    EXPECT_EQ(Resources::fishResource, 3);
    EXPECT_TRUE(ref) << "still there in the frame of the third catch";
    frames(1);
    EXPECT_FALSE(ref);
    seconds(10);
    // Reads the shared counter because `spot` no longer points to a live object.
    EXPECT_EQ(Resources::fishResource, 3) << "the running wait gives nothing";
}

TEST_F(FishTest, FivePressesOnConsecutiveFramesPayThreeFish) {
    // The fourth wait comes due in the frame whose frame hook removes the spot;
    // it must end with the spot rather than pay.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(press());
        frames(1);
    }
    // The last wait would end four frames after 7 s, so ten seconds leave none of the five
    // outstanding.
    seconds(10);
    EXPECT_EQ(Resources::fishResource, 3);
    EXPECT_EQ(find<game::FishZone>(), nullptr);
}

// --- water --------------------------------------------------------------------------

TEST_F(ForageTest, WaterSourceIsDrunkOnce) {
    build(R"({"template": "WaterSource", "name": "Spring"})");
    cw::GameObject* canvas = object("Spring/WaterCanvas");
    EXPECT_FALSE(canvas->activeSelf()) << "hidden at start";
    walkTo({0.2f, 0, 0});
    EXPECT_TRUE(canvas->activeSelf());
    walkTo(kAway);
    EXPECT_FALSE(canvas->activeSelf());
    walkTo({0.2f, 0, 0});
    // Nothing in this scene drains or caps the water, as the walker is just a body. The 0.8
    // therefore stays until the click adds 0.5.
    PlayerController::waterCount = 0.8f;
    PlayerController::reclamInt = 3;
    ASSERT_TRUE(tap("Spring/WaterCanvas/Button"));
    EXPECT_FLOAT_EQ(PlayerController::waterCount, 1.3f) << "not capped here";
    EXPECT_EQ(PlayerController::reclamInt, 4);
    EXPECT_EQ(world->audio().plays("drink"), 1);
    // The click hides the spring at once, while its Water child is destroyed by the following
    // frame. Lookup still finds inactive objects, so the null below means destroyed and not merely
    // hidden.
    EXPECT_FALSE(object("Spring")->activeSelf());
    EXPECT_FALSE(canvas->activeSelf());
    frames(1);
    EXPECT_EQ(object("Spring/Water"), nullptr);
    walkTo(kAway);
    walkTo({0.2f, 0, 0});
    EXPECT_FALSE(tap("Spring/WaterCanvas/Button")) << "drunk once";
    EXPECT_FLOAT_EQ(PlayerController::waterCount, 1.3f);
    EXPECT_EQ(PlayerController::reclamInt, 4);
}

// --- other colliders ------------------------------------------------------------------

// A body that is not the player ("Hand" is the tag of a native's fist).
constexpr const char* kCrab = R"({"name": "Crab", "tag": "Hand", "position": [60, 0, 60],
    "components": [{"type": "RigidBody", "useGravity": false},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]})";

// The crab enters first and must leave the canvas hidden. The walker then goes to the same place
// and opens it, which proves that the spot was inside the zone.
TEST_F(ForageTest, OnlyThePlayerOpensAZone) {
    struct Case {
        const char* tmpl;
        const char* canvas;
    } cases[] = {
        {"Coconut", "Zone/CocosCanvas"},
        {"BerryBush", "Zone/BobbiesCanvas"},
        {"FishingSpot", "Zone/FishCanvas"},
        {"WaterSource", "Zone/WaterCanvas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        build(std::string(R"({"template": ")") + c.tmpl + R"(", "name": "Zone"},)" + kCrab);
        cw::GameObject* canvas = object(c.canvas);
        ASSERT_NE(canvas, nullptr);
        object("Crab")->setPosition({0.2f, 0, 0.2f});
        frames(3);
        EXPECT_FALSE(canvas->activeSelf());
        walkTo({0.2f, 0, 0.2f});
        frames(1);
        EXPECT_TRUE(canvas->activeSelf()) << "the player does";
        world->clearScene();
    }
}

// Both bodies are inside when the button is pressed. The crab's exit at 2 s must not end the wait,
// and 5.05 s more carry it past the 7 s mark.
TEST_F(ForageTest, AnotherBodyLeavingAFishingSpotCancelsNothing) {
    build(std::string(R"({"template": "FishingSpot", "name": "Spot"},)") + kCrab);
    object("Crab")->setPosition({0.3f, 0, 0});
    walkTo({0, 0, 0});
    ASSERT_TRUE(tap("Spot/FishCanvas/Button"));
    seconds(2);
    object("Crab")->setPosition(kAway);
    frames(1);
    EXPECT_TRUE(PlayerController::fishing) << "the player still fishes";
    EXPECT_TRUE(find<game::FishZone>()->fishZone);
    seconds(5.05);
    EXPECT_EQ(Resources::fishResource, 1);
}

} // namespace
