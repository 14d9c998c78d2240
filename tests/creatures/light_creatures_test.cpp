// light_creatures_test.cpp — the creatures of the shipped island scene.
//
//   Every guard stands at its post and the crocodile at its place, on walkable
//   ground; the player starts outside every chase radius; every patroller follows
//   one of the three route markers; every waypoint of the three route tables lies
//   on walkable ground, so a patroller can really touch its marker there; the
//   crocodile's place is by the water.
#include "creatures/croco_idle.h"
#include "creatures/oboreg_idle.h"
#include "creatures/oboreg_walk.h"
#include "creatures/point_wolk.h"
#include "creatures/point_wolk2.h"
#include "creatures/point_wolk3.h"
#include "engine/navmesh.h"
#include "engine/terrain.h"
#include "support/game_fixture.h"

#include <cmath>
#include <sstream>

namespace {

class LightCreaturesTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadScene("Light");
        player = object("Player");
        ASSERT_NE(player, nullptr);
        mesh = world->navMesh();
        ASSERT_NE(mesh, nullptr);
    }
    // Horizontal distance from p to the walkable mesh (large when none is near).
    float offMesh(cw::Vec3 p) const {
        auto q = mesh->nearestPoint(p, {60, 20, 60});
        return q ? std::hypot(q->x - p.x, q->z - p.z) : 1e9f;
    }
    cw::GameObject* player = nullptr;
    cw::NavMesh* mesh = nullptr;
};

TEST_F(LightCreaturesTest, GuardsAndCrocodileStandAtTheirPostsOnWalkableGround) {
    auto guards = world->findAll<game::OboregIdle>();
    EXPECT_EQ(guards.size(), 4u);
    for (auto* g : guards) {
        cw::GameObject* post = g->pointIdle.get();
        ASSERT_NE(post, nullptr) << g->gameObject().name;
        EXPECT_EQ(g->player.get(), player) << g->gameObject().name;
        EXPECT_LT(cw::distance(post->position(), g->gameObject().position()), 0.5f) << g->gameObject().name;
        EXPECT_LT(offMesh(post->position()), 0.3f) << g->gameObject().name;
    }
    auto crocs = world->findAll<game::Croco_Idle>();
    ASSERT_EQ(crocs.size(), 1u);
    cw::GameObject* place = crocs[0]->pointIdle.get();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(crocs[0]->player.get(), player);
    EXPECT_LT(offMesh(place->position()), 0.3f);
    // No rigid body holds the crocodile on the ground: it must be placed on it.
    auto* terrain = find<cw::Terrain>();
    const cw::Vec3 c = crocs[0]->gameObject().position();
    EXPECT_NEAR(c.y, terrain->heightAt(c.x, c.z), 0.05f);
}

TEST_F(LightCreaturesTest, CrocodileLivesByTheWater) {
    auto* croc = world->findFirst<game::Croco_Idle>();
    ASSERT_NE(croc, nullptr);
    auto* terrain = find<cw::Terrain>();
    const cw::Vec3 c = croc->pointIdle->position();
    bool water = false;
    for (int a = 0; a < 36 && !water; ++a)
        for (float r = 1; r <= 8 && !water; r += 1) {
            const float x = c.x + r * std::cos(a * 0.1745f), z = c.z + r * std::sin(a * 0.1745f);
            water = terrain->heightAt(x, z) < terrain->seaLevel;
        }
    EXPECT_TRUE(water) << "water within 8 m of the crocodile's place";
}

TEST_F(LightCreaturesTest, PlayerStartsOutsideEveryChaseRadius) {
    const cw::Vec3 start = player->position();
    auto check = [&](const cw::GameObject& o, float radius) {
        EXPECT_GT(cw::distance(o.position(), start), radius + 10) << o.name;
    };
    for (auto* g : world->findAll<game::OboregIdle>()) check(g->gameObject(), g->radius);
    for (auto* w : world->findAll<game::OboregWalk>()) check(w->gameObject(), w->radius);
    for (auto* k : world->findAll<game::Croco_Idle>()) check(k->gameObject(), k->radius);
}

TEST_F(LightCreaturesTest, EachRouteMarkerHasItsPatroller) {
    auto walkers = world->findAll<game::OboregWalk>();
    ASSERT_EQ(walkers.size(), 3u);
    int kinds[3] = {0, 0, 0};
    for (auto* w : walkers) {
        cw::GameObject* m = w->pointWolk.get();
        ASSERT_NE(m, nullptr) << w->gameObject().name;
        kinds[0] += m->getComponent<game::PointWolk>() != nullptr;
        kinds[1] += m->getComponent<game::PointWolk2>() != nullptr;
        kinds[2] += m->getComponent<game::PointWolk3>() != nullptr;
        auto* box = m->getComponent<cw::Collider>();
        ASSERT_NE(box, nullptr) << "a marker needs a trigger volume to be touched";
        EXPECT_TRUE(box->isTrigger);
        EXPECT_LT(offMesh(w->gameObject().position()), 0.3f) << w->gameObject().name;
    }
    EXPECT_EQ(kinds[0], 1);
    EXPECT_EQ(kinds[1], 1);
    EXPECT_EQ(kinds[2], 1);
}

TEST_F(LightCreaturesTest, EveryWaypointIsOnWalkableGround) {
    // A waypoint in the sea sends its patroller to the nearest shore, where it
    // never touches the marker and so stands there for good.
    struct Route {
        const char* name;
        std::span<const cw::Vec3> table;
    } routes[] = {{"PointWolk", game::PointWolk::kWaypoints},
                  {"PointWolk2", game::PointWolk2::kWaypoints},
                  {"PointWolk3", game::PointWolk3::kWaypoints}};
    std::ostringstream off;
    for (const Route& r : routes)
        for (size_t i = 0; i < r.table.size(); ++i)
            if (float d = offMesh(r.table[i]); d > 1.0f)
                off << "  " << r.name << " " << i << " (" << r.table[i].x << ", " << r.table[i].z
                    << "): walkable ground " << d << " m away\n";
    EXPECT_TRUE(off.str().empty()) << "waypoints off the island's walkable ground:\n" << off.str();
}

} // namespace
