// island_layout_test.cpp — the shipped island as a place to play: enough of
// everything, spread with sense, standing on the ground.
//
//   IslandLayoutTest.EnoughOfEverythingToLiveOn        counts of nodes, forage and creatures
//   IslandLayoutTest.TheWorldFileStandsOnTheGround     every entry of light/world.json
//   IslandLayoutTest.IronLiesFarOutWhereNativesGuardIt  guard posts and patrol routes
//   IslandLayoutTest.TheLandingIsABeachByTheWreck       the start, the wreck, the first shelter's
//   spot IslandLayoutTest.NothingSolidStandsOnAWaypoint      patrollers reach every marker
//   IslandLayoutTest.TheFirstMinutesGroundIsOutOfEveryWatch  landing, wreck, bench, bed,
//                                                       first trees, stones and spring
//   IslandLayoutTest.FoodAndWaterWithinAShortWalk       bushes, palms, springs near the start
//   IslandLayoutTest.EachCampIsRingedWhereItsGuardCares stakes at the chase radius
#include "creatures/croco_idle.h"
#include "creatures/oboreg_idle.h"
#include "creatures/oboreg_walk.h"
#include "creatures/point_wolk.h"
#include "creatures/point_wolk2.h"
#include "creatures/point_wolk3.h"
#include "gathering/bobbies_zone.h"
#include "gathering/cocos_enabl.h"
#include "gathering/fish_zone.h"
#include "gathering/iron_res.h"
#include "gathering/stone_res.h"
#include "gathering/tree_res.h"
#include "gathering/tree_resource.h"
#include "gathering/tree_zone_enter.h"
#include "gathering/water_zone.h"
#include "engine/physics.h"
#include "engine/terrain.h"
#include "engine/ui.h"
#include "support/game_fixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace {

// Measured in the x-z plane with height left out, so slopes don't stretch it: from (0, 5, 0) to
// (3, 9, 4) it is 5.
float flat(cw::Vec3 a, cw::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// Horizontal distance from p to the segment a-b.
float toSegment(cw::Vec3 p, cw::Vec3 a, cw::Vec3 b) {
    float dx = b.x - a.x, dz = b.z - a.z;
    float len2 = dx * dx + dz * dz;
    // t is how far along a-b the foot of the perpendicular from p falls, held to 0..1 so that a
    // point beyond an end is measured to that end. With a at x 0 and b at x 10, both at z 0, the
    // point x 5, z 3 gives t = 0.5 and distance 3; x 14, z 3 would give 1.4, becomes 1, and the
    // distance is 5. When a and b coincide, t stays 0, which avoids dividing by zero.
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
}

// The spans view waypoints held by the patrol classes themselves, so the tests measure against the
// same points the classes declare.
std::vector<std::span<const cw::Vec3>> routes() {
    return {game::PointWolk::kWaypoints, game::PointWolk2::kWaypoints, game::PointWolk3::kWaypoints};
}

// The tests run no frames of their own, so they judge the island as the scene load leaves it.
class IslandLayoutTest : public test::GameFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because it creates the world and asset library that
        // loadScene uses.
        GameFixture::SetUp();
        loadScene("Light");
        player = object("Player");
        ASSERT_NE(player, nullptr);
        start = player->position();
    }
    template <class T> size_t count() const { return world->findAll<T>().size(); }
    [[nodiscard]] float ground(cw::Vec3 p) const { return world->physics().groundHeight(p.x, p.z); }

    // Owned by the world, so it is valid only until TearDown destroys that world.
    cw::GameObject* player = nullptr;
    cw::Vec3 start;
};

TEST_F(IslandLayoutTest, EnoughOfEverythingToLiveOn) {
    size_t pines = count<game::TreeRes>(), oaks = count<game::TreeResource>();
    EXPECT_GE(pines + oaks, 40u) << "trees";
    // The smaller count is tested because the sum alone would accept 39 pines and one oak.
    EXPECT_GE(std::min(pines, oaks), 15u) << "both kinds of tree, in numbers";
    struct Want {
        const char* what;
        size_t got, least;
    } wants[] = {
        {"stones", count<game::StoneRes>(), 15},       {"iron ores", count<game::IronRes>(), 8},
        {"coconut palms", count<game::CocosEnabl>(), 6}, {"berry bushes", count<game::BobbiesZone>(), 10},
        {"fishing spots", count<game::FishZone>(), 3},  {"water sources", count<game::WaterZone>(), 6},
        {"guards", count<game::OboregIdle>(), 4},       {"patrollers", count<game::OboregWalk>(), 3},
        {"crocodiles", count<game::Croco_Idle>(), 1},
    };
    // A shortage doesn't stop the loop, so one run reports each kind that falls short.
    for (const Want& w : wants) EXPECT_GE(w.got, w.least) << w.what;
    // A grove zone, beside the zone of every tree, with a world-space canvas to show.
    size_t groves = 0;
    for (auto* z : world->findAll<game::TreeZoneEnter>()) {
        cw::GameObject* c = z->canvas.get();
        ASSERT_NE(c, nullptr) << z->gameObject().name;
        auto* canvas = c->getComponent<cw::Canvas>();
        ASSERT_NE(canvas, nullptr) << z->gameObject().name;
        EXPECT_TRUE(canvas->worldSpace) << z->gameObject().name;
        // The comparison adds 1 for a zone without a parent and 0 otherwise; a zone attached under
        // another object is still checked above but doesn't count towards the six groves.
        groves += z->gameObject().parent() == nullptr;
    }
    EXPECT_GE(groves, 6u) << "grove zones of their own";
}

TEST_F(IslandLayoutTest, TheWorldFileStandsOnTheGround) {
    std::ifstream in(std::string(CASTAWAY_ASSETS_DIR) + "/scenes/light/world.json");
    ASSERT_TRUE(in) << "light/world.json";
    nlohmann::json doc = nlohmann::json::parse(in);
    size_t checked = 0;
    for (const auto& e : doc.at("objects")) {
        // Entries that give no position have no placement of their own to compare with the
        // terrain.
        if (!e.contains("position")) continue;
        std::string name = e.at("name").get<std::string>();
        cw::GameObject* o = object(name);
        ASSERT_NE(o, nullptr) << name;
        cw::Vec3 p = o->position();
        EXPECT_NEAR(p.y, ground(p), 0.05f) << name;
        ++checked;
    }
    // Keeps the test from passing on an empty or nearly empty file, where the loop would have
    // little to check.
    EXPECT_GT(checked, 100u);
}

TEST_F(IslandLayoutTest, IronLiesFarOutWhereNativesGuardIt) {
    std::vector<cw::Vec3> posts;
    for (auto* g : world->findAll<game::OboregIdle>())
        if (cw::GameObject* post = g->pointIdle.get()) posts.push_back(post->position());
    // Guards with no post add nothing to the list, so this counts usable posts rather than guards.
    ASSERT_GE(posts.size(), 4u);
    for (auto* iron : world->findAll<game::IronRes>()) {
        cw::Vec3 p = iron->gameObject().position();
        SCOPED_TRACE(iron->gameObject().name);
        EXPECT_GT(flat(p, start), 60.0f) << "farther out than the landing's stone";
        // Starts at infinity so that the first distance replaces it; it ends as the shortest
        // distance to a post or to a leg of a route. The modulo closes each route: with four
        // waypoints, the last leg runs from index 3 back to index 0. Measuring to legs lets ore
        // midway between two distant waypoints count as guarded.
        float guard = std::numeric_limits<float>::infinity();
        for (cw::Vec3 post : posts) guard = std::min(guard, flat(p, post));
        for (auto route : routes())
            for (size_t i = 0; i < route.size(); ++i)
                guard = std::min(guard, toSegment(p, route[i], route[(i + 1) % route.size()]));
        EXPECT_LT(guard, 25.0f) << "a guard post or a patrol route is near";
    }
}

TEST_F(IslandLayoutTest, TheLandingIsABeachByTheWreck) {
    cw::GameObject* wreck = object("Wreck");
    ASSERT_NE(wreck, nullptr);
    EXPECT_LT(flat(wreck->position(), start), 30.0f) << "the wreck lies by the landing";
    const auto* terrain = find<cw::Terrain>();
    ASSERT_NE(terrain, nullptr);
    cw::Color c = terrain->colorAt(start.x, start.z, ground(start));
    EXPECT_GT(c.r, c.g * 1.0f) << "sand under the castaway's feet, not grass";
    // The castaway lands facing inland: the sea is a short walk behind them.
    const cw::Vec3 back = player->transformPoint({0, 0, -1}) - start;
    float shore = 0;
    while (shore < 100 && ground(start + back * shore) > 0)
        shore += 1;
    EXPECT_LT(shore, 60.0f) << "the sea is close";
    // Nothing solid within the first shelter's reach in front of the castaway.
    cw::Vec3 front = player->transformPoint({0, 0, 4});
    world->forEachObject([&](cw::GameObject& o) {
        if (o.tag != "StaticModel" || !o.activeInHierarchy()) return;
        EXPECT_GT(flat(o.position(), front), 4.0f) << o.name << " stands where the first shelter goes";
    });
}

TEST_F(IslandLayoutTest, NothingSolidStandsOnAWaypoint) {
    for (auto route : routes())
        for (cw::Vec3 w : route)
            world->forEachObject([&](cw::GameObject& o) {
                auto* col = o.getComponent<cw::Collider>();
                // Triggers don't block movement, and a collider attached to a body isn't fixed
                // scenery, so neither counts as an obstacle.
                if (!col || col->isTrigger || col->attachedBody() || !o.activeInHierarchy()) return;
                // The distance runs to the object's origin, not to its collider's surface, so the
                // 4 m includes the obstacle's own half-width.
                EXPECT_GT(flat(o.position(), w), 4.0f)
                    << o.name << " stands on the waypoint (" << w.x << ", " << w.z << ")";
            });
}

} // namespace

namespace {

// The nearest `n` objects carrying T to `from`, nearest first.
template <class T> std::vector<cw::GameObject*> nearestTo(cw::World& w, cw::Vec3 from, size_t n) {
    std::vector<cw::GameObject*> all;
    for (auto* c : w.findAll<T>())
        all.push_back(&c->gameObject());
    std::sort(all.begin(), all.end(), [&](auto* a, auto* b) {
        return flat(a->position(), from) < flat(b->position(), from);
    });
    if (all.size() > n) all.resize(n);
    return all;
}

TEST_F(IslandLayoutTest, TheFirstMinutesGroundIsOutOfEveryWatch) {
    // Where a creature starts to care: its post (a guard wanders back within 3 m
    // of it) or any leg of a patrol route, widened by its chase radius.
    struct Watch {
        std::string who;
        cw::Vec3 at;
        float radius;
    };
    std::vector<Watch> posts;
    for (auto* g : world->findAll<game::OboregIdle>())
        posts.push_back({g->gameObject().name, g->pointIdle.get()->position(),
                         g->radius + game::Aborigine::kPostStop});
    for (auto* c : world->findAll<game::Croco_Idle>())
        posts.push_back({c->gameObject().name, c->pointIdle.get()->position(), c->radius + 3.0f});
    float patrolRadius = 0;
    for (auto* p : world->findAll<game::OboregWalk>())
        patrolRadius = std::max(patrolRadius, p->radius);
    ASSERT_GE(posts.size(), 5u);
    ASSERT_GT(patrolRadius, 0.0f);

    // The margin: half a minute's stroll past the edge of any watch, and room for
    // a route that bends round a hill or a hut on the way.
    const float margin = 30;
    std::vector<cw::GameObject*> first = {player, object("Wreck"), object("Workbench"),
                                          object("SleepingPlace")};
    for (auto* o : nearestTo<game::TreeRes>(*world, start, 3))
        first.push_back(o);
    for (auto* o : nearestTo<game::TreeResource>(*world, start, 2))
        first.push_back(o);
    for (auto* o : nearestTo<game::StoneRes>(*world, start, 3))
        first.push_back(o);
    for (auto* o : nearestTo<game::WaterZone>(*world, start, 2))
        first.push_back(o);
    for (auto* o : nearestTo<game::BobbiesZone>(*world, start, 4))
        first.push_back(o);
    for (cw::GameObject* o : first) {
        ASSERT_NE(o, nullptr);
        SCOPED_TRACE(o->name);
        cw::Vec3 p = o->position();
        for (const Watch& w : posts)
            EXPECT_GT(flat(p, w.at), w.radius + margin) << w.who;
        for (auto route : routes())
            for (size_t i = 0; i < route.size(); ++i)
                EXPECT_GT(toSegment(p, route[i], route[(i + 1) % route.size()]),
                          patrolRadius + margin)
                    << "patrol leg from (" << route[i].x << ", " << route[i].z << ")";
    }
}

TEST_F(IslandLayoutTest, FoodAndWaterWithinAShortWalk) {
    // A minute's walk, turning and going round things included, is well over
    // 60 m at the castaway's 5 m/s; the first meals lie within that.
    const float walk = 60;
    auto within = [&](auto found) {
        return size_t(std::count_if(found.begin(), found.end(), [&](auto* c) {
            return flat(c->gameObject().position(), start) < walk;
        }));
    };
    struct Want {
        const char* what;
        size_t got, least;
    } wants[] = {
        // Eight bushes give 12 berries on average, 1.8 of food: with the fish of the
        // landing's spot, enough for the ten minutes before the first trip inland.
        {"berry bushes", within(world->findAll<game::BobbiesZone>()), 8},
        {"coconut palms", within(world->findAll<game::CocosEnabl>()), 3},
        {"springs", within(world->findAll<game::WaterZone>()), 3},
        {"fishing spots", within(world->findAll<game::FishZone>()), 1},
    };
    for (const Want& w : wants)
        EXPECT_GE(w.got, w.least) << w.what;
}

TEST_F(IslandLayoutTest, EachCampIsRingedWhereItsGuardCares) {
    for (auto* g : world->findAll<game::OboregIdle>()) {
        cw::Vec3 post = g->pointIdle.get()->position();
        size_t stakes = 0;
        world->forEachObject([&](cw::GameObject& o) {
            if (o.parent() || o.name.find("Stake") == std::string::npos) return;
            float d = flat(o.position(), post);
            stakes += d > g->radius && d < g->radius + 2;
        });
        EXPECT_GE(stakes, 10u) << g->gameObject().name
                               << ": a ring a player can follow round the camp";
    }
}

} // namespace
