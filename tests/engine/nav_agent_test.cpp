// nav_agent_test.cpp — navigation agents in a running world.
//
//   Without a mesh: straight walking at speed, turning to the way, speed 0 and
//   disabled agents standing still at once.
//   On a mesh (a small island Terrain): a goal out at sea ends on the shore, an
//   agent knocked into the air or teleported plans again from where it is, and an
//   agent without a rigid body keeps to the ground over a hill.
#include "engine/nav_agent.h"
#include "engine/navmesh.h"
#include "engine/terrain.h"
#include "support/game_fixture.h"

#include <cmath>

namespace {

class NavAgentTest : public test::GameFixture {
protected:
    cw::NavMeshAgent* loadAgent(const std::string& ground, cw::Vec3 at) {
        loadSceneText(R"({"objects": [)" + ground + R"(
            {"name": "A", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                      std::to_string(at.z) + R"(], "components": [{"type": "NavMeshAgent", "speed": 2}]}]})");
        return object("A")->getComponent<cw::NavMeshAgent>();
    }
    // A round island of radius ~30 with a 6 m hill at its centre; sea beyond.
    static std::string island() {
        return R"({"name": "Ground", "components": [{"type": "Terrain", "size": 100, "radius": 30,
            "beachWidth": 8, "baseHeight": 2, "noise": 0,
            "hills": [{"x": 0, "z": 0, "radius": 12, "height": 6}]}]},)";
    }
    static float flat(cw::Vec3 a, cw::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(NavAgentTest, WalksStraightAtItsSpeedWithoutAMesh) {
    cw::NavMeshAgent* a = loadAgent("", {0, 0, 0});
    ASSERT_EQ(world->navMesh(), nullptr);
    a->setDestination({10, 0, 0});
    seconds(1);
    EXPECT_NEAR(a->gameObject().position().x, 2.0f, 0.05f);
    EXPECT_NEAR(a->gameObject().eulerAngles().y, 90.0f, 1.0f) << "turned to face +x";
    EXPECT_TRUE(a->walkingStraight());
    seconds(5);
    EXPECT_NEAR(a->gameObject().position().x, 10.0f, a->stoppingDistance + 1e-3f) << "stops there";
}

TEST_F(NavAgentTest, SpeedZeroAndDisabledStandStillAtOnce) {
    cw::NavMeshAgent* a = loadAgent("", {0, 0, 0});
    a->setDestination({0, 0, 50});
    seconds(1);
    a->speed = 0;
    const cw::Vec3 held = a->gameObject().position();
    frames(1);
    EXPECT_EQ(a->gameObject().position(), held);
    a->speed = -3; // never walks backwards
    frames(10);
    EXPECT_EQ(a->gameObject().position(), held);
    a->speed = 2;
    a->enabled = false;
    frames(30);
    EXPECT_EQ(a->gameObject().position(), held);
    a->enabled = true;
    frames(30);
    EXPECT_GT(a->gameObject().position().z, held.z + 0.9f);
}

TEST_F(NavAgentTest, GoalOutAtSeaEndsOnTheShore) {
    cw::NavMeshAgent* a = loadAgent(island(), {18, 2, 0});
    ASSERT_NE(world->navMesh(), nullptr);
    auto* terrain = find<cw::Terrain>();
    a->setDestination({80, 0, 0}); // far out at sea
    seconds(30);
    const cw::Vec3 p = a->gameObject().position();
    EXPECT_FALSE(a->walkingStraight());
    EXPECT_GT(p.x, 22.0f) << "walked out to the beach";
    EXPECT_GT(terrain->heightAt(p.x, p.z), terrain->seaLevel) << "but not into the water";
    const cw::Vec3 held = p;
    seconds(2);
    EXPECT_LT(flat(a->gameObject().position(), held), 0.05f) << "and stays there";
}

TEST_F(NavAgentTest, KnockedIntoTheAirItKeepsItsWayOnTheMesh) {
    cw::NavMeshAgent* a = loadAgent(island(), {-20, 2, 0});
    a->setDestination({20, 2, 0});
    frames(5);
    a->gameObject().setPosition(a->gameObject().position() + cw::Vec3{0, 5, 0});
    a->setDestination({20, 2, 1}); // a chaser's goal moving on
    frames(1);
    EXPECT_FALSE(a->walkingStraight()) << "planned from the ground below it";
}

TEST_F(NavAgentTest, TeleportedItPlansAgainFromWhereItIs) {
    cw::NavMeshAgent* a = loadAgent(island(), {-20, 2, 0});
    a->setDestination({20, 2, 0});
    frames(5);
    const cw::Vec3 moved{0, 2, -20};
    a->gameObject().setPosition({moved.x, find<cw::Terrain>()->heightAt(moved.x, moved.z), moved.z});
    frames(1);
    ASSERT_FALSE(a->path().empty());
    EXPECT_LT(flat(a->path().front(), moved), 0.5f) << "the new path starts at the new place";
    seconds(40);
    EXPECT_LT(flat(a->gameObject().position(), {20, 2, 0}), 0.5f);
}

TEST_F(NavAgentTest, WithoutARigidBodyItKeepsToTheGroundOverAHill) {
    cw::NavMeshAgent* a = loadAgent(island(), {-20, 0, 0});
    auto* terrain = find<cw::Terrain>();
    cw::GameObject& o = a->gameObject();
    o.setPosition({-20, terrain->heightAt(-20, 0), 0});
    a->setDestination({20, 2, 0});
    float worst = 0, highest = -1e9f;
    for (int i = 0; i < 60 * 30; ++i) {
        frames(1);
        const cw::Vec3 p = o.position();
        worst = std::max(worst, std::fabs(p.y - terrain->heightAt(p.x, p.z)));
        highest = std::max(highest, p.y);
    }
    EXPECT_LT(worst, 1e-3f);
    EXPECT_GT(highest, 4.0f) << "the way led over (or along) the hill";
    EXPECT_LT(flat(o.position(), {20, 2, 0}), 0.5f);
}

} // namespace
