// light_gathering_test.cpp — the gathering on the shipped island: how many of each
// node and zone, where they stand, how they are built, and coconuts and water taken
// by the real player.
#include "core/player_controller.h"
#include "core/shared_state.h"
#include "gathering/bobbies_zone.h"
#include "gathering/cocos_enabl.h"
#include "gathering/cocos_zone.h"
#include "gathering/fish_zone.h"
#include "gathering/iron_res.h"
#include "gathering/stone_res.h"
#include "gathering/tree_res.h"
#include "gathering/tree_resource.h"
#include "gathering/tree_zone_enter.h"
#include "gathering/water_zone.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "support/game_fixture.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

using game::shared::PlayerController;
using game::shared::Resources;

// Works on the shipped scene. Set-up runs no frames, so each test starts at the moment of loading,
// with the opening still ahead. Tests that need the player active wait 12 s first and then use
// standAt.
class LightGatheringTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadScene("Light");
        player = object("Player");
        ASSERT_NE(player, nullptr);
        // Taken before any frame, so this is the landing place as the scene gives it. The distance
        // tests measure from here.
        start = player->position();
    }
    // Horizontal distance from the landing to the closest T. With no T at all it returns infinity,
    // which fails an upper bound but meets a lower one; the placement test covers presence by
    // counting the kinds.
    template <class T> float nearest() const {
        float best = std::numeric_limits<float>::infinity();
        for (T* c : world->findAll<T>()) best = std::min(best, flat(c->gameObject().position() - start));
        return best;
    }
    // Leaves out height, so a node up a slope is judged by its distance on the map.
    static float flat(cw::Vec3 d) { return std::sqrt(d.x * d.x + d.z * d.z); }
    /// The player standing at `p`, awake and on screen (past the opening).
    void standAt(cw::Vec3 p) {
        player->setActive(true);
        // The player is put 0.05 above the terrain so that the body does not start inside the
        // ground.
        player->setPosition({p.x, world->physics().groundHeight(p.x, p.z) + 0.05f, p.z});
        // Gives physics time to report the zones the player now stands in and their canvases time
        // to show before a test taps.
        frames(2);
    }
    // Finds a button by its action text instead of its path, because the shipped scene holds
    // several zones of a kind. Returns false when no matching button is visible or none accepts
    // the click.
    bool tapVisible(const std::string& action) {
        bool done = false;
        world->forEachObject([&](cw::GameObject& o) {
            auto* b = o.getComponent<cw::Button>();
            // `done` is tested first, so after one accepted click the remaining objects are
            // visited without being clicked.
            if (!done && b && b->onClick.text == action && cw::uiVisible(o)) done = b->click();
        });
        return done;
    }

    cw::GameObject* player = nullptr;
    cw::Vec3 start;
};

// The wanted numbers are minimums, so adding nodes to the island does not break the test, while
// removing too many does.
TEST_F(LightGatheringTest, EveryKindIsPlacedOnTheGround) {
    struct Count {
        const char* what;
        size_t got, want;
    } counts[] = {
        {"TreeRes", world->findAll<game::TreeRes>().size(), 5},
        {"TreeResource", world->findAll<game::TreeResource>().size(), 5},
        {"StoneRes", world->findAll<game::StoneRes>().size(), 5},
        {"IronRes", world->findAll<game::IronRes>().size(), 3},
        {"CocosEnabl", world->findAll<game::CocosEnabl>().size(), 2},
        {"BobbiesZone", world->findAll<game::BobbiesZone>().size(), 3},
        {"FishZone", world->findAll<game::FishZone>().size(), 2},
        {"WaterZone", world->findAll<game::WaterZone>().size(), 2},
    };
    for (const Count& c : counts) EXPECT_GE(c.got, c.want) << c.what;
    // Five trees of each of the two classes with a zone apiece, plus the grove's own, make 11.
    EXPECT_GE(world->findAll<game::TreeZoneEnter>().size(), 11u) << "a zone per tree and the grove's";
    // No frame has run yet, so a coconut found here could only have been placed in the scene
    // itself.
    EXPECT_TRUE(world->findAll<game::CocosZone>().empty()) << "coconuts only come from the palms";

    auto onGround = [&](cw::Component* c) {
        cw::Vec3 p = c->gameObject().position();
        EXPECT_NEAR(p.y, world->physics().groundHeight(p.x, p.z), 0.05f) << c->gameObject().name;
    };
    for (auto* c : world->findAll<game::TreeRes>()) onGround(c);
    for (auto* c : world->findAll<game::TreeResource>()) onGround(c);
    for (auto* c : world->findAll<game::StoneRes>()) onGround(c);
    for (auto* c : world->findAll<game::IronRes>()) onGround(c);
    for (auto* c : world->findAll<game::BobbiesZone>()) onGround(c);
    for (auto* c : world->findAll<game::WaterZone>()) onGround(c);
    for (auto* c : world->findAll<game::CocosEnabl>()) onGround(c);
    for (auto* c : world->findAll<game::FishZone>()) {
        onGround(c);
        cw::Vec3 p = c->gameObject().position();
        EXPECT_LT(p.y, 0.6f) << "at the waterline";
        // A point 4 units along the spot's own z axis, turned into world space. The check fails if
        // a spot is rotated so that this axis points inland, even when its position is right.
        cw::Vec3 sea = c->gameObject().transformPoint({0, 0, 4});
        EXPECT_LT(world->physics().groundHeight(sea.x, sea.z), 0.0f) << "its shoal lies in the sea";
    }
}

// The lower bound of 6 keeps the landing clear, and the upper bound of 40 keeps the first wood and
// stone near it.
TEST_F(LightGatheringTest, TheFirstTreesAndStonesAreAShortWalkFromTheLanding) {
    for (float d : {nearest<game::TreeRes>(), nearest<game::TreeResource>(), nearest<game::StoneRes>()}) {
        EXPECT_GT(d, 6.0f);
        EXPECT_LT(d, 40.0f);
    }
    EXPECT_GT(nearest<game::IronRes>(), 60.0f) << "iron is found farther inland";
    EXPECT_LT(nearest<game::WaterZone>(), 40.0f);
    EXPECT_LT(nearest<game::BobbiesZone>(), 40.0f);
    EXPECT_GT(nearest<game::TreeZoneEnter>(), 6.0f) << "the landing itself is no grove";
}

// A node needs two colliders: a trigger on itself that receives tool hits, and a solid one below
// it that stops bodies.
TEST_F(LightGatheringTest, NodesBlockWalkingAndBuildingAndTakeSwingsOnTheirOwnTrigger) {
    auto check = [&](cw::Component* node) {
        cw::GameObject& o = node->gameObject();
        SCOPED_TRACE(o.name);
        auto* trigger = o.getComponent<cw::Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        bool solid = false;
        world->forEachObject([&](cw::GameObject& c) {
            // Climbs from the parent upwards, so the node itself does not count and a solid child
            // may sit at any depth.
            for (cw::GameObject* p = c.parent(); p; p = p->parent())
                if (p == &o && c.tag == "StaticModel")
                    if (auto* col = c.getComponent<cw::Collider>(); col && !col->isTrigger) solid = true;
        });
        EXPECT_TRUE(solid) << "a solid child tagged StaticModel";
        EXPECT_NE(o.getComponent<cw::AudioSource>(), nullptr) << "the hit sound";
        EXPECT_NE(o.tag, "Hand") << "node tags must not hurt the player";
    };
    for (auto* c : world->findAll<game::TreeRes>()) check(c);
    for (auto* c : world->findAll<game::TreeResource>()) check(c);
    for (auto* c : world->findAll<game::StoneRes>()) check(c);
    for (auto* c : world->findAll<game::IronRes>()) check(c);
}

TEST_F(LightGatheringTest, TheBareHandSwingsIntoATreeOncePerSwing) {
    auto* tree = world->findAll<game::TreeRes>().front();
    seconds(12); // past the opening
    // Stand where a player walking up to the trunk stops, facing it.
    cw::Vec3 t = tree->gameObject().position();
    // Unit vector on the ground from the tree towards the landing. Its height is zeroed so that
    // the stand-off distance below is purely horizontal.
    cw::Vec3 dir = cw::Vec3{start.x - t.x, 0, start.z - t.z}.normalized();
    standAt(t + dir * 0.95f);
    // Turns the player back along -dir towards the trunk, with 57.29578 converting radians to
    // degrees. For dir (1, 0, 0) the yaw is -90, which faces -x.
    player->setRotation(cw::Quat::euler(0, std::atan2(-dir.x, -dir.z) * 57.29578f, 0));
    frames(2);
    // Must hold before the attack starts, otherwise a contact made while walking up would be
    // counted among the five swings.
    ASSERT_EQ(tree->HP, 1.0f) << "the resting hand does not touch the tree";
    auto* pc = player->getComponent<game::PlayerController>();
    ASSERT_NE(pc, nullptr);
    pc->OnAttackDown();
    // A sixth swing would begin at 3.0 s, so stopping at 2.9 s lets the fifth land and no more.
    seconds(2.9); // five swings of 0.6 s: each dips into the trunk's volume once
    pc->OnAttackUp();
    // Five hits of 0.15 leave 0.25, so the tree is still standing and no break interferes.
    EXPECT_FLOAT_EQ(tree->HP, 1 - 5 * 0.15f);
}

TEST_F(LightGatheringTest, ThePlayerTakesACoconutAndPlaysTheTakeAnimation) {
    auto* palm = world->findAll<game::CocosEnabl>().front();
    seconds(12);
    // A coconut as the spawner clones it when its wait is over.
    cw::Vec3 place = palm->cocosPlase->position();
    // Cloned by hand because the spawner's own wait is at least 50 s.
    cw::GameObject* nut = world->clone(palm->cocos, place, cw::Quat::identity());
    ASSERT_NE(nut, nullptr);
    frames(1);
    // The player is still away from the coconut, so its button exists but is not on screen.
    EXPECT_FALSE(tapVisible("CocosZone.TakeCocos"));
    standAt(place);
    ASSERT_TRUE(tapVisible("CocosZone.TakeCocos"));
    EXPECT_EQ(Resources::cocosResource, 1);
    auto* anim = player->getComponent<cw::Animator>();
    // Compared as a difference, so triggers fired earlier in the run do not matter.
    int takes = anim->triggerCount("Take");
    // The click merely raises takeCocos. The player's own frame then fires the animation and
    // lowers the flag.
    frames(1);
    EXPECT_FALSE(PlayerController::takeCocos) << "the player served the request";
    EXPECT_EQ(anim->triggerCount("Take"), takes + 1);
    EXPECT_TRUE(world->findAll<game::CocosZone>().empty());
}

TEST_F(LightGatheringTest, DrinkingAtEightTenthsGoesToOnePointThreeUntilThePlayersFrame) {
    auto* spring = world->findAll<game::WaterZone>().front();
    seconds(12);
    standAt(spring->gameObject().position());
    // Set after standAt, whose frames run the player's update and could change the value.
    PlayerController::waterCount = 0.8f;
    ASSERT_TRUE(tapVisible("WaterZone.DrinkWater"));
    EXPECT_FLOAT_EQ(PlayerController::waterCount, 1.3f);
    frames(1);
    EXPECT_LE(PlayerController::waterCount, 1.0f) << "the player's frame caps it";
    // A range instead of exactly 1, because the player's update may also take a little water in
    // the same frame.
    EXPECT_GT(PlayerController::waterCount, 0.99f);
    EXPECT_FALSE(tapVisible("WaterZone.DrinkWater"));
}

} // namespace
