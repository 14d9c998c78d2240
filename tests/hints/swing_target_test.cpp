// swing_target_test.cpp — the aim cue against real swings in the shipped island.
//
//   CueMatchesTheSwing   from a table of distances and angles around a tree and a
//                        stone, with the bare hand and a tool, "In reach" shows
//                        exactly where a swing lands (the 1.3 m, 20 degrees)
//   TurnAdvice           a near target out of reach says which way to turn, and
//                        turning that way brings it into reach; far: step closer
//   AimAssist            off by default: a held attack turns nothing; on: it turns
//                        the castaway until the swings land
#include "core/shared_state.h"
#include "crafting/tool_table.h"
#include "gathering/resource_node.h"
#include "gathering/stone_res.h"
#include "gathering/tree_res.h"
#include "hints/notice_board.h"
#include "hints/notices.h"
#include "hints/swing_target.h"
#include "engine/physics.h"
#include "platform/player_prefs.h"
#include "engine/ui.h"
#include "support/game_fixture.h"

#include <cmath>
#include <string>

namespace {

using game::hints::Aim;

class SwingTargetTest : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        game::hints::startRun();
        player = playOnIsland();
        ASSERT_NE(player, nullptr);
        swing = player->getComponent<game::SwingTarget>();
        ASSERT_NE(swing, nullptr);
        attack = object("HUD/WorkingPanel/AttackButton")->getComponent<cw::Button>();
        ASSERT_NE(attack, nullptr);
    }
    template <class T> game::ResourceNode& nearest() {
        T* best = nullptr;
        float d = 1e9f;
        for (T* t : world->findAll<T>())
            if (float e = cw::distance(t->gameObject().position(), player->position()); e < d)
                d = e, best = t;
        EXPECT_NE(best, nullptr);
        return *best;
    }
    /// Stands the castaway `distance` metres from the node's centre (from the
    /// side it came from), turned `off` degrees from facing it, and lets it settle.
    void place(const game::ResourceNode& node, float distance, float off) {
        namespace s = game::shared;
        // The table takes minutes of game time: the castaway is kept fed.
        s::PlayerController::healthCount = s::PlayerController::foodCount = 1;
        s::PlayerController::waterCount = s::PlayerController::energyCount = 1;
        const cw::Vec3 at = node.gameObject().position();
        const cw::Vec3 dir = cw::Vec3{at.x - approach.x, 0, at.z - approach.z}.normalized();
        cw::Vec3 p = at - dir * distance;
        p.y = world->physics().groundHeight(p.x, p.z);
        player->setPosition(p);
        player->setEulerAngles({0, cw::yawOf(dir) + off, 0});
        frames(3);
    }
    [[nodiscard]] bool cueInReach(const game::ResourceNode& node) const {
        return swing->target() == node.gameObject().id();
    }
    [[nodiscard]] std::string label() const {
        const cw::GameObject* l = object("SwingLabel");
        if (!l || !l->activeInHierarchy()) return "";
        return object("SwingLabel/Back/Text")->getComponent<cw::Text>()->text;
    }
    /// One real swing of the attack button: whether it took anything off the node.
    bool swingLands(game::ResourceNode& node) {
        node.HP = 1; // a step into the trunk may have touched it already
        attack->press();
        frames(2);
        attack->release();
        seconds(1);
        return node.HP < 1;
    }

    cw::GameObject* player = nullptr;
    game::SwingTarget* swing = nullptr;
    cw::Button* attack = nullptr;
    cw::Vec3 approach;
};

TEST_F(SwingTargetTest, CueMatchesTheSwing) {
    struct Case {
        const char* name;
        bool tree;
        game::Tool tool;
        bool bareHand;
    } kinds[] = {
        {"tree, bare hand", true, game::Tool::Axe, true},
        {"tree, axe", true, game::Tool::Axe, false},
        {"stone, bare hand", false, game::Tool::Kirka, true},
        {"stone, pickaxe", false, game::Tool::Kirka, false},
    };
    // Centre distances from pressed against the trunk to past the reach, and
    // angles either side (the arm is on the right, so the sides differ).
    const float distances[] = {0.9f, 1.05f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.75f};
    const float angles[] = {0, 10, 20, 28, 35, 45, 60, 90, -10, -20, -28, -35, -45, -60, -90, 160};
    for (const Case& k : kinds) {
        if (k.bareHand) {
            for (const game::ToolSpec& t : game::kTools)
                *t.flag = false;
        } else {
            game::holdTool(k.tool);
        }
        approach = player->position();
        game::ResourceNode& node = k.tree ? nearest<game::TreeRes>() : nearest<game::StoneRes>();
        int landed = 0, missed = 0;
        for (float d : distances)
            for (float a : angles) {
                SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(d) + " m, " +
                             std::to_string(a) + " deg");
                place(node, d, a);
                const bool cue = cueInReach(node);
                // (A native wandering up may be what is in reach instead.)
                EXPECT_EQ(!swing->target().isNull(), label().rfind("In reach: ", 0) == 0)
                    << label();
                const bool lands = swingLands(node);
                EXPECT_EQ(cue, lands) << "the cue says " << (cue ? "in reach" : "out of reach");
                (lands ? landed : missed) += 1;
                player->setPosition(approach);
                frames(1);
            }
        // The table straddles the edge of reach for every tool and target.
        EXPECT_GT(landed, 3) << k.name;
        EXPECT_GT(missed, 3) << k.name;
    }
}

TEST_F(SwingTargetTest, TurnAdvice) {
    approach = player->position();
    game::ResourceNode& tree = nearest<game::TreeRes>();
    struct Case {
        float off;
        Aim aim;
    } cases[] = {
        {70, Aim::TurnLeft}, {120, Aim::TurnLeft}, {-110, Aim::TurnRight}, {-150, Aim::TurnRight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.off);
        place(tree, 1.2f, c.off);
        ASSERT_FALSE(cueInReach(tree));
        EXPECT_EQ(swing->named(), tree.gameObject().id());
        EXPECT_EQ(swing->aim(), c.aim);
        EXPECT_EQ(label(), c.aim == Aim::TurnLeft ? "Tree: turn left" : "Tree: turn right");
        EXPECT_FALSE(object("SwingRing")->activeInHierarchy()) << "the ring means in reach";
        // Turning the way it says brings the trunk into reach, and the swing lands.
        const float step = c.aim == Aim::TurnLeft ? -5.0f : 5.0f;
        int turns = 0;
        for (; turns < 36 && !cueInReach(tree); ++turns) {
            player->rotate({0, 1, 0}, step);
            frames(1);
        }
        EXPECT_TRUE(cueInReach(tree)) << "never in reach turning that way";
        EXPECT_TRUE(swingLands(tree));
    }
    // Facing it but too far for any turn: a step closer.
    place(tree, 2.0f, 0);
    EXPECT_EQ(swing->aim(), Aim::StepCloser);
    EXPECT_EQ(label(), "Tree: step closer");
    // Nothing near at all: no label, and a swing at the air says so. The
    // first open ground away from the grove, whatever the island holds there.
    bool open = false;
    for (const cw::Vec3 away : {cw::Vec3{0, 0, -30}, cw::Vec3{30, 0, 0}, cw::Vec3{-30, 0, 0},
                                cw::Vec3{0, 0, 30}, cw::Vec3{0, 0, -60}, cw::Vec3{60, 0, 0}}) {
        cw::Vec3 p = approach + away;
        p.y = world->physics().groundHeight(p.x, p.z);
        player->setPosition(p);
        frames(3);
        if ((open = swing->named().isNull())) break;
    }
    ASSERT_TRUE(open) << "no open ground found near the grove";
    ASSERT_TRUE(swing->named().isNull());
    EXPECT_EQ(label(), "");
    swingLands(tree);
    EXPECT_EQ(find<game::Notices>()->shown(), game::hints::kNothingInReach);
}

TEST_F(SwingTargetTest, AimAssist) {
    approach = player->position();
    game::ResourceNode& tree = nearest<game::TreeRes>();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "aim assist on" : "aim assist off");
        cw::PlayerPrefs prefs;
        EXPECT_FALSE(prefs.aimAssist) << "it turns the castaway: only when chosen";
        prefs.aimAssist = on;
        world->setPrefs(&prefs);
        place(tree, 1.2f, 60);
        ASSERT_FALSE(cueInReach(tree));
        const float yaw = player->eulerAngles().y;
        tree.HP = 1;
        attack->press();
        seconds(2);
        attack->release();
        seconds(1);
        const float turned = std::fabs(std::remainder(player->eulerAngles().y - yaw, 360.0f));
        if (on) {
            EXPECT_GT(turned, 10.0f);
            EXPECT_LT(turned, 75.0f) << "it stops once facing the trunk";
            EXPECT_LT(tree.HP, 1) << "the held swings land once turned";
            EXPECT_TRUE(cueInReach(tree));
        } else {
            EXPECT_LT(turned, 0.01f);
            EXPECT_EQ(tree.HP, 1);
        }
        world->setPrefs(nullptr);
    }
}

} // namespace
