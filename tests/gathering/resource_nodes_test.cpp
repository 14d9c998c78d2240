// resource_nodes_test.cpp — trees, stones and iron ore built from their templates:
// the hit-count table for every node and tool, the break and yield of each class,
// popups, the tree zone and the self-removing popup.
#include "core/shared_state.h"
#include "gathering/destroy_mine_canvas.h"
#include "gathering/iron_res.h"
#include "gathering/stone_res.h"
#include "gathering/tree_res.h"
#include "gathering/tree_resource.h"
#include "gathering/tree_zone_enter.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "support/game_fixture.h"

#include <functional>
#include <random>
#include <string>

namespace {

using game::shared::PlayerController;
using game::shared::Resources;

// One node from its shipped template at the origin, and a tool whose tag the
// test sets: each hit is one trigger enter from the tool into the node.
class NodeTest : public test::GameFixture {
protected:
    // Loads a fresh scene and points node, comp, trigger and tool at its objects. Tests call it
    // repeatedly in loops, so pointers kept from an earlier build must not be used afterwards.
    void build(const std::string& tmpl) {
        loadSceneText(R"({"objects": [
            {"template": ")" + tmpl + R"(", "name": "Node"},
            {"name": "Tool", "position": [0, 1, 2], "components": [
                {"type": "SphereCollider", "isTrigger": true, "radius": 0.1}]}]})");
        frames(1); // start hooks
        node = object("Node");
        ASSERT_NE(node, nullptr);
        // Finds the node's class through its reflected HP field instead of its type, which lets
        // the same helpers serve trees, stone and iron.
        for (auto& c : node->components())
            if (c->type() && c->type()->field("HP")) comp = c.get();
        ASSERT_NE(comp, nullptr) << tmpl << " carries no node class";
        trigger = node->getComponent<cw::Collider>();
        ASSERT_NE(trigger, nullptr);
        ASSERT_TRUE(trigger->isTrigger) << "the node's own collider is its trigger volume";
        tool = object("Tool")->getComponent<cw::Collider>();
    }
    // The enter is delivered directly, so the tool's position is irrelevant and HP, bar and sound
    // have changed on return. No frame runs here; a break goes unnoticed until the test runs one.
    void hit(const std::string& tag) {
        tool->gameObject().tag = tag;
        cw::Physics::deliverEnter(*trigger, *tool);
    }
    float hp() const { return std::get<float>(comp->type()->field("HP")->get(*comp)); }
    // Writes HP without going through a hit, so it makes no sound and leaves the bar untouched.
    void setHp(float v) const { comp->type()->field("HP")->set(*comp, v); }
    // Gives null if the handle does not hold an Image. Callers dereference the result directly.
    cw::Image* bar() const {
        auto h = std::get<cw::ComponentHandle>(comp->type()->field("hpImage")->get(*comp));
        return dynamic_cast<cw::Image*>(h.component);
    }
    int plays(const char* clip) const { return world->audio().plays(clip); }

    cw::GameObject* node = nullptr;
    cw::Component* comp = nullptr;
    cw::Collider* trigger = nullptr;
    cw::Collider* tool = nullptr;
};

// --- the hit-count table ------------------------------------------------------------

TEST_F(NodeTest, HitsToBreakByNodeAndTool) {
    // 0: the tool does nothing to that node (no HP, no sound).
    struct Row {
        const char* tmpl;
        const char* sound;
        // Hits needed to bring HP from 1 to 0 or below, which is 1 divided by the damage, rounded
        // up. A hand takes 0.15 from a tree: six hits leave 0.10 and the seventh goes to -0.05,
        // hence 7.
        int hand, axe, axe2, kirka, kirka2, club;
    } rows[] = {
        {"Tree", "chop", 7, 4, 3, 0, 0, 20},
        {"FallingTree", "chop", 7, 4, 3, 0, 0, 20},
        {"Stone", "stone", 10, 0, 0, 5, 3, 20},
        {"IronOre", "metal", 13, 0, 0, 9, 5, 20},
    };
    // Each pair of node and tool gets its own build, so damage never carries over from one tool to
    // the next.
    for (const Row& r : rows) {
        struct Tool {
            const char* tag;
            int hits;
        } tools[] = {{"Hand", r.hand},     {"Axe", r.axe},         {"Axe2", r.axe2},
                     {"Kirka", r.kirka},   {"Kirka2", r.kirka2},   {"Dubina", r.club},
                     {"Dubina2", r.club},  {"Dubina3", r.club},    {"Dubina4", r.club},
                     {"Player", 0},        {"hand", 0},            {"Oboregen", 0}};
        // The lower-case "hand" next to "Hand" checks that tags are matched by case.
        for (const Tool& t : tools) {
            SCOPED_TRACE(std::string(r.tmpl) + " by " + t.tag);
            build(r.tmpl);
            // Taken after build so that sounds from earlier pairs are left out of the count.
            int before = plays(r.sound);
            if (t.hits == 0) {
                // Thirty hits exceed the largest count in the table, 20, so even a weak effect
                // would have broken the node or at least shown on the bar.
                for (int i = 0; i < 30; ++i) hit(t.tag);
                frames(1);
                EXPECT_EQ(hp(), 1.0f);
                EXPECT_EQ(bar()->fillAmount, 1.0f);
                EXPECT_EQ(plays(r.sound), before);
                continue;
            }
            int n = 0;
            // No frame runs inside the loop, so HP stays at or below zero once it gets there. The
            // limit of 100 ends the loop if a tool unexpectedly does no damage.
            while (hp() > 0 && n < 100) {
                hit(t.tag);
                ++n;
                EXPECT_EQ(bar()->fillAmount, hp()) << "the bar shows every hit";
            }
            EXPECT_EQ(n, t.hits);
            EXPECT_EQ(plays(r.sound), before + n) << "one hit sound per hit";
            // The frame hook sees the break and sets the class's marker.
            frames(1);
            // A sinking tree is set to -0.5 and a fallen one to -2, while stone and iron are
            // refilled to 1. These values decide whether the next frame sees a break again.
            float marker = std::string(r.tmpl) == "Tree" ? game::TreeRes::kSinkingHP
                           : std::string(r.tmpl) == "FallingTree" ? game::TreeResource::kFallenHP
                                                                  : 1.0f;
            EXPECT_EQ(hp(), marker);
        }
    }
}

// An axe takes 0.25, which a float holds exactly, so four hits give exactly 0 and the break test
// has to include it. A hand takes 0.1 from stone, which is not exact, so ten hits end a rounding
// error below 0.
TEST_F(NodeTest, AxeFellsATreeAtExactlyZeroAndClubsLandJustBelow) {
    build("Tree");
    for (int i = 0; i < 4; ++i) hit("Axe");
    EXPECT_EQ(hp(), 0.0f) << "0 counts as broken";
    build("Stone");
    for (int i = 0; i < 10; ++i) hit("Hand");
    EXPECT_LT(hp(), 0.0f);
    EXPECT_GT(hp(), -0.001f);
    build("IronOre");
    for (int i = 0; i < 19; ++i) hit("Dubina3");
    EXPECT_GT(hp(), 0.0f) << "19 club hits leave a sliver";
    hit("Dubina3");
    EXPECT_LT(hp(), 0.0f);
}

// The pairs mark out the range that counts as a break: from 0 down to, but not including, -1 for
// trees and stone, and down to -2 for iron. At -0.99 a tree still breaks, at -1 it does not.
TEST_F(NodeTest, BreakTestsByClass) {
    // HP values set directly: which ones the frame hook treats as a fresh break.
    struct Case {
        const char* tmpl;
        float hp;
        bool breaks;
    } cases[] = {
        {"Tree", 0.0f, true},         {"Tree", -0.99f, true},      {"Tree", -1.0f, false},
        {"Tree", 0.01f, false},       {"FallingTree", -0.5f, true}, {"FallingTree", -1.0f, false},
        {"Stone", -0.9f, true},       {"Stone", -1.0f, false},     {"Stone", -1.5f, false},
        {"IronOre", -1.5f, true},     {"IronOre", -1.99f, true},   {"IronOre", -2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tmpl) + " at " + std::to_string(c.hp));
        build(c.tmpl);
        setHp(c.hp);
        frames(1);
        // Long enough for the slowest yield, the sinking tree's 2 s.
        seconds(2.5);
        // One node is present per case, so the sum is the yield of whichever class was built.
        int got = Resources::woodResource + Resources::stoneResource + Resources::ironResource;
        EXPECT_EQ(got, c.breaks ? 1 : 0);
        // The counters are shared statics that outlive the scene and would otherwise leak into the
        // next case.
        Resources::woodResource = Resources::stoneResource = Resources::ironResource = 0;
    }
}

// --- break and yield per class ---------------------------------------------------------

TEST_F(NodeTest, SinkingTreeYieldsOnceTwoSecondsAfterTheBreak) {
    build("Tree");
    float y0 = node->position().y;
    for (int i = 0; i < 4; ++i) hit("Axe");
    frames(1); // the break frame: the first TreeDestroy starts
    // -0.5 still lies in the tree's break range, so the frame hook sees a break in each following
    // frame and starts another TreeDestroy. The single yield therefore depends on the first
    // routine to finish removing the tree.
    EXPECT_EQ(hp(), -0.5f);
    // 2 s of frames at a 1/60 s step is 120 frames; the yield comes in the 120th.
    frames(119);
    EXPECT_EQ(Resources::woodResource, 0);
    // The break frame and the 119 after it start 120 routines, and 40 units of sinking shared
    // among them make about a third of a unit each.
    EXPECT_NEAR(y0 - node->position().y, 40.0f, 0.5f) << "one frame's sink per routine";
    EXPECT_GT(world->routines().activeCount(), 100u) << "a routine per sinking frame";
    hit("Axe"); // a sinking tree still takes hits
    // -0.5 less the axe's 0.25. The result stays above -1, so the tree goes on sinking.
    EXPECT_EQ(hp(), -0.75f);
    frames(1);
    EXPECT_EQ(Resources::woodResource, 1);
    EXPECT_FLOAT_EQ(PlayerController::xpCount, 0.24f);
    EXPECT_EQ(PlayerController::reclamInt, 1);
    EXPECT_EQ(object("Node"), nullptr);
    // The routines belong to the node and are dropped with it in the same frame, before any other
    // can pay.
    EXPECT_EQ(world->routines().activeCount(), 0u) << "the waiting routines ended with the tree";
    // Longer than the 2 s wait, so a routine that had outlived the tree would have paid by now.
    seconds(3);
    EXPECT_EQ(Resources::woodResource, 1) << "the routines still waiting end with the tree";
    EXPECT_EQ(PlayerController::reclamInt, 1);
    EXPECT_EQ(plays("popup"), 1);
}

TEST_F(NodeTest, SinkingTreeYieldsOnceWhateverTheFramesAroundItsYield) {
    // Uneven frames bring several of the waiting routines due in one frame; only
    // the first may pay. Each case is one frame-time pattern after the break.
    struct Case {
        const char* name;
        // Gives the length of each frame from its index after the break and a seeded generator, so
        // a failing pattern can be repeated from its seed.
        std::function<float(int frame, std::mt19937& rng)> dt;
    } cases[] = {
        {"one 0.1 s frame at the yield",
         [](int f, std::mt19937&) { return f < 119 ? 1.0f / 60 : 0.1f; }},
        {"a 50 ms hitch", [](int f, std::mt19937&) { return f == 100 ? 0.05f : 1.0f / 60; }},
        {"steady 30 frames a second", [](int, std::mt19937&) { return 1.0f / 30; }},
        {"mixed 60 and 30 frames a second",
         [](int, std::mt19937& rng) { return rng() % 2 ? 1.0f / 60 : 1.0f / 30; }},
    };
    for (const Case& c : cases) {
        // The seed matters to the mixed pattern alone; the other three ignore the generator and
        // simply repeat.
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            build("Tree");
            for (int i = 0; i < 4; ++i) hit("Axe");
            frames(1); // the break frame
            std::mt19937 rng(seed);
            // Stops as soon as the tree is gone. The limit is generous: even at 1/60 s a frame,
            // 400 frames cover more than 6 s, against a wait of 2 s.
            for (int f = 0; f < 400 && object("Node"); ++f) world->frame(c.dt(f, rng));
            EXPECT_EQ(object("Node"), nullptr);
            seconds(3);
            EXPECT_EQ(Resources::woodResource, 1);
            EXPECT_FLOAT_EQ(PlayerController::xpCount, 0.24f);
            EXPECT_EQ(PlayerController::reclamInt, 1);
            EXPECT_EQ(plays("popup"), 1);
            Resources::woodResource = 0;
            PlayerController::xpCount = 0;
            PlayerController::reclamInt = 0;
            // Replacing the whole audio system sets the play counts back to zero, so each run can
            // expect exactly one popup sound.
            world->audio() = cw::AudioSystem{};
        }
    }
}

// Unlike the sinking tree, this class pays in the break frame itself. The 3 s wait concerns the
// model alone.
TEST_F(NodeTest, FallingTreeYieldsInTheBreakFrameAndLosesItsModelThreeSecondsLater) {
    build("FallingTree");
    auto* anim = node->getComponent<cw::Animator>();
    ASSERT_NE(anim, nullptr);
    for (int i = 0; i < 3; ++i) hit("Axe2");
    EXPECT_EQ(anim->triggerCount("Hit"), 3);
    frames(1);
    EXPECT_EQ(Resources::woodResource, 1);
    EXPECT_FLOAT_EQ(PlayerController::xpCount, 0.24f);
    EXPECT_EQ(PlayerController::reclamInt, 1);
    // -2 lies outside the break range, which is what stops the hook from paying again in later
    // frames.
    EXPECT_EQ(hp(), -2.0f);
    EXPECT_EQ(anim->triggerCount("Destroy"), 1);
    EXPECT_EQ(object("Node/WoodCanvas"), nullptr) << "the canvas goes at once";
    ASSERT_NE(object("Node/Model"), nullptr);
    frames(179); // 3 s is 180 frames after the break frame
    EXPECT_NE(object("Node/Model"), nullptr);
    frames(1);
    EXPECT_EQ(object("Node/Model"), nullptr);
    ASSERT_NE(object("Node"), nullptr) << "the node itself stays, fallen";

    int chops = plays("chop");
    hit("Axe");
    // Gives the hook many chances to mistake the hit for a new break before the counters are
    // checked.
    frames(60);
    EXPECT_EQ(plays("chop"), chops + 1) << "a fallen tree still sounds";
    EXPECT_EQ(anim->triggerCount("Hit"), 4);
    EXPECT_EQ(Resources::woodResource, 1) << "but gives nothing more";
    EXPECT_EQ(PlayerController::reclamInt, 1);
}

TEST_F(NodeTest, StoneAndIronRefillAtOnceAndYieldATenthOfASecondLater) {
    struct Case {
        const char* tmpl;
        const char* tag;
        int hits;
        // The bar after the first hit on the refilled node: 1 - 0.1 = 0.9 for a hand on stone, 1 -
        // 0.12 = 0.88 for the Kirka on iron.
        float nextHitShows;
        int32_t* counter;
        float xp;
    } cases[] = {
        {"Stone", "Hand", 10, 0.9f, &Resources::stoneResource, 0.15f},
        {"IronOre", "Kirka", 9, 0.88f, &Resources::ironResource, 0.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        build(c.tmpl);
        for (int i = 0; i < c.hits; ++i) hit(c.tag);
        frames(1);
        EXPECT_EQ(hp(), 1.0f) << "whole again at once";
        // Hits write the bar and the refill does not, so HP and bar disagree until the next hit
        // brings them together.
        EXPECT_LE(bar()->fillAmount, 0.0f) << "the bar keeps the breaking hit";
        frames(5); // 0.1 s is 6 frames
        EXPECT_EQ(*c.counter, 0);
        // The sixth frame after the break, where 0.1 s is reached and the yield is paid.
        frames(1);
        EXPECT_EQ(*c.counter, 1);
        EXPECT_FLOAT_EQ(PlayerController::xpCount, c.xp);
        EXPECT_EQ(PlayerController::reclamInt, 1);
        EXPECT_LE(bar()->fillAmount, 0.0f) << "still empty until the next hit";
        hit(c.tag);
        EXPECT_FLOAT_EQ(bar()->fillAmount, c.nextHitShows);
        ASSERT_NE(object("Node"), nullptr) << "mined without end";
        // Starts at 1 because the hit that checked the bar already counts towards the second
        // break.
        for (int i = 1; i < c.hits; ++i) hit(c.tag);
        // Covers the frame that notices the break as well as the 0.1 s wait after it.
        seconds(0.5);
        EXPECT_EQ(*c.counter, 2);
        *c.counter = 0;
        PlayerController::xpCount = 0;
        PlayerController::reclamInt = 0;
    }
}

TEST_F(NodeTest, EveryBreakCountsOneAdvertAndClonesOnePopupAtTheNode) {
    struct Case {
        const char* tmpl;
        const char* tag;
        int hits;
        const char* popupText;
    } cases[] = {
        {"Tree", "Axe", 4, "+1 wood"},
        {"FallingTree", "Axe", 4, "+1 wood"},
        {"Stone", "Kirka2", 3, "+1 stone"},
        {"IronOre", "Kirka2", 5, "+1 iron"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        build(c.tmpl);
        PlayerController::reclamInt = 3; // as the player's start leaves it
        // Read before the first hit, because a sinking tree moves down and is then destroyed.
        // Height is left out of the comparison for that reason.
        cw::Vec3 at = node->position();
        for (int i = 0; i < c.hits; ++i) hit(c.tag);
        // Run until the popup appears (at most the tree's 2 s).
        std::vector<game::DestroyMineCanvas*> popups;
        // The tree's popup needs the break frame plus 120 more, so 130 frames are enough, and
        // stopping at the first popup catches it before it removes itself.
        for (int f = 0; f < 130 && popups.empty(); ++f) {
            frames(1);
            popups = world->findAll<game::DestroyMineCanvas>();
        }
        ASSERT_EQ(popups.size(), 1u);
        cw::GameObject& p = popups[0]->gameObject();
        EXPECT_NEAR(p.position().x, at.x, 1e-4);
        EXPECT_NEAR(p.position().z, at.z, 1e-4);
        cw::Quat q = p.rotation();
        // In a unit quaternion, w equals 1 only when there is no rotation.
        EXPECT_EQ(q.w, 1.0f) << "no rotation";
        auto* text = p.getComponentInChildren<cw::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, c.popupText);
        seconds(2);
        EXPECT_EQ(PlayerController::reclamInt, 4);
        EXPECT_TRUE(world->findAll<game::DestroyMineCanvas>().empty()) << "the popup removed itself";
        EXPECT_EQ(world->audio().plays("popup"), 1);
        // Clears the play count, since each case expects one popup sound in total.
        world->audio() = cw::AudioSystem{};
    }
}

// --- popup and tree zone --------------------------------------------------------------

class GatheringPartsTest : public test::GameFixture {};

TEST_F(GatheringPartsTest, PopupSoundsOnceAndGoesOnTheFirstFrameAfterOneAndAHalfSeconds) {
    loadSceneText(R"({"objects": [{"name": "Spawner"}]})");
    frames(1);
    const cw::TemplateAsset* t = assets->templ("WoodPopup", nullptr);
    ASSERT_NE(t, nullptr);
    cw::GameObject* p = world->clone(cw::TemplateRef(t), {1, 2, 3}, cw::Quat::identity());
    // Tracks the clone through its removal, after which `p` may no longer be used.
    cw::ObjRef ref(p);
    frames(1); // its start
    EXPECT_EQ(world->audio().plays("popup"), 1);
    frames(90); // 1.5 s: the timer runs out in the routine phase of this frame
    EXPECT_TRUE(ref);
    // The frame hook comes before the routine phase within a frame, so a timer that ran out in the
    // previous frame is acted on here.
    frames(1);
    EXPECT_FALSE(ref) << "removed by the first frame hook after 1.5 s";
    EXPECT_EQ(world->audio().plays("popup"), 1);
}

// The canvas is switched on by stays, not by the enter, so it appears one frame after the player
// arrives. The crab is a trigger with another tag and must affect neither showing nor hiding.
TEST_F(GatheringPartsTest, TreeZoneShowsItsCanvasWhileThePlayerStaysAndHidesItOnLeaving) {
    loadSceneText(R"({"objects": [
        {"template": "TreeZone", "name": "Grove"},
        {"name": "Walker", "tag": "Player", "position": [30, 0, 0], "components": [
            {"type": "RigidBody", "useGravity": false},
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]},
        {"name": "Crab", "tag": "Hand", "position": [30, 0, 0], "components": [
            {"type": "RigidBody", "useGravity": false},
            {"type": "SphereCollider", "isTrigger": true, "radius": 0.3}]}]})");
    cw::GameObject* canvas = object("Grove/TreeZoneCanvas");
    ASSERT_NE(canvas, nullptr);
    frames(2);
    EXPECT_FALSE(canvas->activeSelf());
    // Moved inside the zone and left there, so that its later exit happens while the player is
    // still staying.
    object("Crab")->setPosition({1, 0.5f, 0});
    frames(2);
    EXPECT_FALSE(canvas->activeSelf()) << "only the player counts";
    object("Walker")->setPosition({2, 0, 1});
    frames(1);
    EXPECT_FALSE(canvas->activeSelf()) << "the first step reports an enter, not a stay";
    frames(1);
    EXPECT_TRUE(canvas->activeSelf());
    canvas->setActive(false); // something else hid it
    frames(1);
    EXPECT_TRUE(canvas->activeSelf()) << "shown again on every stay";
    object("Crab")->setPosition({30, 0, 0});
    frames(1);
    EXPECT_TRUE(canvas->activeSelf()) << "another collider leaving changes nothing";
    object("Walker")->setPosition({30, 0, 0});
    frames(1);
    EXPECT_FALSE(canvas->activeSelf());
}

TEST_F(GatheringPartsTest, TreeHpBarShowsNearTheTreeOnly) {
    loadSceneText(R"({"objects": [
        {"template": "FallingTree", "name": "Oak"},
        {"name": "Walker", "tag": "Player", "position": [20, 0, 0], "components": [
            {"type": "RigidBody", "useGravity": false},
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]}]})");
    frames(2);
    cw::GameObject* canvas = object("Oak/WoodCanvas");
    EXPECT_FALSE(canvas->activeSelf());
    object("Walker")->setPosition({1.5f, 0, 0});
    frames(2);
    EXPECT_TRUE(canvas->activeSelf());
    auto* fill = object("Oak/WoodCanvas/Back/Fill")->getComponent<cw::Image>();
    // The tree's hpImage has to be the very Fill image on the canvas that the zone shows, or hits
    // would change a bar nobody sees.
    EXPECT_EQ(find<game::TreeResource>()->hpImage.get(), fill);
    // Felled while the player stands there: the canvas is gone, the zone copes.
    find<game::TreeResource>()->HP = 0;
    // The first frame breaks the tree and removes the canvas. The second lets the zone handle a
    // stay with no canvas left.
    frames(2);
    EXPECT_EQ(object("Oak/WoodCanvas"), nullptr);
    // Leaving runs the zone's exit with the canvas already destroyed, the other path that has to
    // cope with its absence.
    object("Walker")->setPosition({20, 0, 0});
    frames(2);
    EXPECT_EQ(Resources::woodResource, 1);
}

} // namespace
