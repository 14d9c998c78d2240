// native_navigation_test.cpp — natives walking on a real navigation mesh.
//
//   A guard whose post lies behind a wall walks around the wall (its path bends,
//   its body never enters the wall) and stops within 3 of the post; a guard
//   chasing a player behind the wall goes round it too. The ground is a small
//   flat plateau of a Terrain, so the scene builds a mesh when it loads.
#include "creature_scene.h"
#include "engine/navmesh.h"

#include <cmath>

namespace {

class NativeNavigationTest : public test::CreatureTest {
protected:
    // Wall across the way at z = 0, from x = -6 to 6, 3 m high.
    static constexpr float kWallHalfX = 6, kWallHalfZ = 0.5f;

    void loadWalledPlateau(const std::string& playerAt) {
        loadSceneText(R"({"objects": [
            {"name": "Ground", "components": [{"type": "Terrain", "size": 80, "radius": 300,
              "baseHeight": 2, "noise": 0}]},
            {"name": "Wall", "position": [0, 3.5, 0], "components": [
              {"type": "BoxCollider", "size": [12, 3, 1]},
              {"type": "MeshRenderer", "shape": "box", "size": [12, 3, 1]}]},
            {"name": "P", "position": )" + playerAt + R"(},
            {"name": "Post", "position": [0, 2, 15]},
            {"template": "NativeGuard", "name": "G", "position": [0, 2, -15],
             "set": {"OboregIdle": {"player": "P", "pointIdle": "Post"}}}]})");
        guard = object("G")->getComponent<game::OboregIdle>();
        ASSERT_NE(guard, nullptr);
        ASSERT_NE(world->navMesh(), nullptr) << "the scene with a Terrain builds a mesh";
        ASSERT_GT(world->navMesh()->polygonCount(), 0);
    }

    // Walks for `secs`, checking every frame that the body stays out of the wall.
    float walkAndMeasureWallGap(double secs) {
        float closest = 1e9f;
        const double end = world->time() + secs;
        while (world->time() < end) {
            frames(1);
            const cw::Vec3 p = guard->gameObject().position();
            const float gx = std::max(std::fabs(p.x) - kWallHalfX, 0.0f);
            const float gz = std::max(std::fabs(p.z) - kWallHalfZ, 0.0f);
            closest = std::min(closest, std::hypot(gx, gz));
        }
        return closest;
    }

    game::OboregIdle* guard = nullptr;
};

TEST_F(NativeNavigationTest, GuardWalksAroundTheWallBackToItsPost) {
    loadWalledPlateau("[0, 2, -200]"); // far away: the guard goes back to its post
    frames(1);
    auto* agent = guard->gameObject().getComponent<cw::NavMeshAgent>();
    frames(1);
    ASSERT_GE(agent->path().size(), 3u) << "a straight line would cross the wall";
    const float gap = walkAndMeasureWallGap(40);
    EXPECT_GT(gap, 0.45f) << "kept the mesh margin, not merely pushed off the wall";
    EXPECT_LE(guard->distPoint, 3.0f);
    EXPECT_FLOAT_EQ(agent->speed, 0.0f);
    EXPECT_NEAR(guard->gameObject().position().y, 2.0f, 0.3f) << "on the plateau";
}

TEST_F(NativeNavigationTest, ChaseGoesRoundTheWallToThePlayer) {
    loadWalledPlateau("[0, 2, 2]");
    guard->radius = 20;
    const float gap = walkAndMeasureWallGap(12);
    EXPECT_GT(gap, 0.45f);
    EXPECT_LT(guard->distance, 2.0f) << "it reached the player";
    EXPECT_TRUE(guard->gameObject().getComponent<cw::Animator>()->getBool("Punch1"));
}

} // namespace
