// navmesh_test.cpp — the island navigation mesh on small made-up terrains.
//
//   Terrain helpers   flat ground, a lake, a hill, ramps and cliffs on a 2 m grid
//   Paths on open ground, around boxes, under boxes, to goals off the mesh or
//   out of reach, from starts off the mesh; slopes and cliffs; rejected inputs.
#include "engine/navmesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

namespace cw {
namespace {

constexpr float kGround = 1.0f;

// A square grid of side (count - 1) * 2 m with heights from a function of world x, z.
NavBuildInput terrain(int count, const std::function<float(float, float)>& height) {
    NavBuildInput in;
    in.cellSize = 2;
    in.countX = in.countZ = count;
    in.heights.resize(static_cast<size_t>(count) * count);
    for (int iz = 0; iz < count; ++iz)
        for (int ix = 0; ix < count; ++ix)
            in.heights[static_cast<size_t>(iz) * count + ix] = height(ix * 2.0f, iz * 2.0f);
    return in;
}

NavBuildInput flat(int count = 21) {
    return terrain(count, [](float, float) { return kGround; });
}

std::unique_ptr<NavMesh> mustBuild(const NavBuildInput& in) {
    std::string error;
    auto mesh = NavMesh::build(in, &error);
    EXPECT_NE(mesh, nullptr) << error;
    return mesh;
}

float pathLength(const std::vector<Vec3>& corners) {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        total += distance(corners[i - 1], corners[i]);
    return total;
}

float horizontalDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Horizontal distance from p to the box's footprint (0 inside it): the distance
// from the vertical line through p to the box. Distance to the box is convex
// along the line, so a ternary search over the height finds it.
float distanceToBox(Vec3 p, const NavObstacle& box) {
    const Quat toLocal = box.rotation.normalized().conjugate();
    auto at = [&](float y) {
        const Vec3 local = toLocal.rotate(Vec3{p.x, y, p.z} - box.center);
        const Vec3 out{std::max(std::fabs(local.x) - box.halfExtents.x, 0.0f),
                       std::max(std::fabs(local.y) - box.halfExtents.y, 0.0f),
                       std::max(std::fabs(local.z) - box.halfExtents.z, 0.0f)};
        return out.length();
    };
    float lo = box.center.y - 50, hi = box.center.y + 50;
    for (int i = 0; i < 80; ++i) {
        const float a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        if (at(a) < at(b))
            hi = b;
        else
            lo = a;
    }
    return at(0.5f * (lo + hi));
}

// Smallest horizontal distance between the path and the box's footprint
// (0 when a segment cuts through it), sampled every couple of centimetres.
float clearanceFromBox(const std::vector<Vec3>& corners, const NavObstacle& box) {
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 1; i < corners.size(); ++i) {
        const int steps =
            std::max(1, static_cast<int>(distance(corners[i - 1], corners[i]) / 0.02f));
        for (int k = 0; k <= steps; ++k)
            best = std::min(
                best, distanceToBox(lerp(corners[i - 1], corners[i], static_cast<float>(k) / steps),
                                    box));
    }
    return best;
}

TEST(NavMeshPath, OpenGroundIsOneStraightSegment) {
    auto mesh = mustBuild(flat());
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->polygonCount(), 0);
    const Vec3 start{5, kGround, 5}, goal{34, kGround, 29};
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh->findPath(start, goal, corners));
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_LT(horizontalDistance(corners.front(), start), 0.01f);
    EXPECT_LT(horizontalDistance(corners.back(), goal), 0.01f);
    EXPECT_NEAR(corners.back().y, kGround, 0.3f);
}

TEST(NavMeshPath, CornersVectorIsClearedAndKeepsItsBuffer) {
    auto mesh = mustBuild(flat());
    ASSERT_NE(mesh, nullptr);
    std::vector<Vec3> corners(50, Vec3{9, 9, 9});
    corners.reserve(64);
    const Vec3* buffer = corners.data();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(mesh->findPath({5, kGround, 5 + i * 3.0f}, {30, kGround, 30}, corners));
        EXPECT_EQ(corners.size(), 2u);
        EXPECT_EQ(corners.data(), buffer);
        EXPECT_GE(corners.capacity(), 64u);
    }
}

struct BoxCase {
    const char* name;
    NavObstacle box;
};
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

// Boxes across the way from (20, 6) to (20, 34); each must be walked around.
class NavMeshAroundBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(NavMeshAroundBox, PathGoesAroundWithoutTouchingIt) {
    NavBuildInput in = flat();
    in.obstacles.push_back(GetParam().box);
    auto mesh = mustBuild(in);
    ASSERT_NE(mesh, nullptr);
    const Vec3 start{20, kGround, 6}, goal{20, kGround, 34};
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh->findPath(start, goal, corners));
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(horizontalDistance(corners.back(), goal), 0.05f);
    EXPECT_GT(pathLength(corners), distance(start, goal) + 0.5f);
    // Agents are 0.5 m wide each side; allow the voxel and outline rounding.
    EXPECT_GT(clearanceFromBox(corners, GetParam().box), 0.35f);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, NavMeshAroundBox,
    ::testing::Values(
        BoxCase{"Crate", {{20, 2, 20}, {3, 1.5f, 3}, Quat::identity()}},
        BoxCase{"TurnedHut", {{20, 2.5f, 20}, {4, 2, 2}, Quat::euler(0, 45, 0)}},
        // Thinner than a voxel: must not slip between voxel centres.
        BoxCase{"ThinWall", {{20, 2, 20}, {8, 1.5f, 0.05f}, Quat::identity()}},
        // Top only 0.3 m above the ground, under the step limit: still a box, not a step.
        BoxCase{"LowLog", {{20, 0.8f, 20}, {6, 0.5f, 0.4f}, Quat::identity()}},
        // Sunk deep into the ground with only its top sticking out.
        BoxCase{"BuriedRock", {{20, -1.5f, 20}, {3, 3, 3}, Quat::euler(0, 20, 0)}},
        BoxCase{"TiltedSlab", {{20, 1.5f, 20}, {5, 0.2f, 2}, Quat::euler(30, 0, 0)}}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST(NavMeshPath, BoxTopsAreNeverWalkable) {
    NavBuildInput in = flat();
    // A broad, flat-topped platform: big enough to hold a region of its own.
    const NavObstacle platform{{20, kGround + 0.75f, 20}, {6, 1.0f, 6}, Quat::identity()};
    in.obstacles.push_back(platform);
    auto mesh = mustBuild(in);
    ASSERT_NE(mesh, nullptr);
    const std::optional<Vec3> onTop = mesh->nearestPoint({20, kGround + 2, 20}, {4, 3, 4});
    EXPECT_FALSE(onTop.has_value()) << onTop->x << ", " << onTop->y << ", " << onTop->z;
}

TEST(NavMeshPath, BoxHighOverheadDoesNotBlock) {
    NavBuildInput in = flat();
    // A roof 3 m up: the 2 m agent walks underneath.
    in.obstacles.push_back({{20, kGround + 3.5f, 20}, {5, 0.5f, 5}, Quat::identity()});
    auto mesh = mustBuild(in);
    ASSERT_NE(mesh, nullptr);
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh->findPath({20, kGround, 6}, {20, kGround, 34}, corners));
    EXPECT_EQ(corners.size(), 2u);
}

TEST(NavMeshPath, BoxAtHeadHeightBlocks) {
    NavBuildInput in = flat();
    // Bottom 1.2 m up: too low to pass under for a 2 m agent.
    in.obstacles.push_back({{20, kGround + 1.7f, 20}, {10, 0.5f, 2}, Quat::identity()});
    auto mesh = mustBuild(in);
    ASSERT_NE(mesh, nullptr);
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh->findPath({20, kGround, 6}, {20, kGround, 34}, corners));
    EXPECT_GE(corners.size(), 3u);
    EXPECT_GT(clearanceFromBox(corners, in.obstacles[0]), 0.35f);
}

// Land for x < 24, a lake (floor 1 m under water) beyond.
NavBuildInput shore() {
    return terrain(21, [](float x, float) { return x < 24 ? kGround : -1.0f; });
}

TEST(NavMeshGoalOffMesh, GoalInWaterEndsAtNearestShorePoint) {
    auto mesh = mustBuild(shore());
    ASSERT_NE(mesh, nullptr);
    const Vec3 goal{34, -1, 20};
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh->findPath({5, kGround, 20}, goal, corners));
    const std::optional<Vec3> nearest = mesh->nearestPoint(goal, {20, 20, 20});
    ASSERT_TRUE(nearest.has_value());
    EXPECT_LT(distance(corners.back(), *nearest), 0.05f);
    // The shore runs between x = 22 (land) and 24 (water) on the 2 m grid.
    EXPECT_GT(corners.back().x, 20.5f);
    EXPECT_LT(corners.back().x, 24.0f);
    EXPECT_NEAR(corners.back().z, 20, 0.5f);
}

TEST(NavMeshGoalOffMesh, NothingWalkableUnderWater) {
    auto mesh = mustBuild(shore());
    ASSERT_NE(mesh, nullptr);
    const std::optional<Vec3> p = mesh->nearestPoint({34, -1, 20}, {2, 5, 2});
    EXPECT_FALSE(p.has_value()) << p->x << "," << p->y << "," << p->z;
}

TEST(NavMeshGoalOffMesh, GoalFarOutsideEndsAtTheEdge) {
    auto mesh = mustBuild(flat());
    ASSERT_NE(mesh, nullptr);
    const Vec3 goal{300, kGround, 20};
    EXPECT_FALSE(mesh->nearestPoint(goal).has_value());
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh->findPath({5, kGround, 20}, goal, corners));
    // The ground ends at x = 40; the mesh keeps an agent radius from the edge.
    EXPECT_GT(corners.back().x, 38.5f);
    EXPECT_LE(corners.back().x, 40.0f);
    EXPECT_NEAR(corners.back().z, 20, 0.5f);
}

TEST(NavMeshGoalOffMesh, WalledInGoalEndsAtNearestReachablePoint) {
    NavBuildInput in = flat();
    // A closed pen of four walls around (20, 20), 6 m inside.
    const Quat id = Quat::identity();
    in.obstacles = {{{20, 2, 14}, {7, 1.5f, 1}, id},
                    {{20, 2, 26}, {7, 1.5f, 1}, id},
                    {{14, 2, 20}, {1, 1.5f, 7}, id},
                    {{26, 2, 20}, {1, 1.5f, 7}, id}};
    auto mesh = mustBuild(in);
    ASSERT_NE(mesh, nullptr);
    const Vec3 goal{20, kGround, 20};
    ASSERT_TRUE(mesh->nearestPoint(goal, {0.5f, 2, 0.5f}).has_value())
        << "inside of the pen is walkable";
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh->findPath({20, kGround, 4}, goal, corners));
    const Vec3 end = corners.back();
    // Stops outside the south wall (z < 13), as close to the goal as it gets.
    EXPECT_LT(end.z, 13.0f);
    EXPECT_GT(end.z, 11.5f);
    EXPECT_NEAR(end.x, 20, 1.0f);
}

struct OffStartCase {
    const char* name;
    Vec3 start;
};
void PrintTo(const OffStartCase& c, std::ostream* os) {
    *os << c.name;
}

class NavMeshStartOffMesh : public ::testing::TestWithParam<OffStartCase> {};

TEST_P(NavMeshStartOffMesh, ReturnsFalseWithNoCorners) {
    auto mesh = mustBuild(shore());
    ASSERT_NE(mesh, nullptr);
    std::vector<Vec3> corners{{1, 2, 3}};
    EXPECT_FALSE(mesh->findPath(GetParam().start, {5, kGround, 20}, corners));
    EXPECT_TRUE(corners.empty());
}

INSTANTIATE_TEST_SUITE_P(Starts, NavMeshStartOffMesh,
                         ::testing::Values(OffStartCase{"OutInTheLake", {34, -1, 20}},
                                           OffStartCase{"FarOutsideTheGrid", {-60, kGround, 20}},
                                           OffStartCase{"HighAboveTheGround",
                                                        {5, kGround + 15, 20}}),
                         [](const ::testing::TestParamInfo<OffStartCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(NavMeshPath, StartPressedAgainstABoxStillFindsAWay) {
    NavBuildInput in = flat();
    in.obstacles.push_back({{20, 2, 20}, {3, 1.5f, 3}, Quat::identity()});
    auto mesh = mustBuild(in);
    ASSERT_NE(mesh, nullptr);
    // 0.1 m from the south face: inside the agent-radius margin, off the mesh proper.
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh->findPath({20, kGround, 16.9f}, {20, kGround, 34}, corners));
    EXPECT_LT(horizontalDistance(corners.back(), {20, kGround, 34}), 0.05f);
}

TEST(NavMeshSlope, HillIsWalkableToTheTop) {
    // 8 m hill, 10 m wide: steepest part about 35 degrees.
    auto mesh = mustBuild(terrain(31, [](float x, float z) {
        const float dx = x - 30, dz = z - 30;
        return kGround + 8 * std::exp(-(dx * dx + dz * dz) / 100);
    }));
    ASSERT_NE(mesh, nullptr);
    const Vec3 top{30, kGround + 8, 30};
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh->findPath({4, kGround, 30}, top, corners));
    EXPECT_LT(horizontalDistance(corners.back(), top), 0.1f);
    EXPECT_NEAR(corners.back().y, top.y, 0.5f);
}

struct SlopeCase {
    const char* name;
    float riseOver10m; // a ramp from x = 10 to x = 20, flat before and after
    float slopeLimit;
    bool reachable;
};
void PrintTo(const SlopeCase& c, std::ostream* os) {
    *os << c.name;
}

class NavMeshRamp : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(NavMeshRamp, TopIsReachableOnlyWithinTheSlopeLimit) {
    const SlopeCase c = GetParam();
    NavBuildInput in = terrain(21, [&](float x, float) {
        return kGround + c.riseOver10m * std::clamp((x - 10) / 10, 0.0f, 1.0f);
    });
    in.agentMaxSlope = c.slopeLimit;
    auto mesh = mustBuild(in);
    ASSERT_NE(mesh, nullptr);
    const Vec3 goal{32, kGround + c.riseOver10m, 20};
    ASSERT_TRUE(mesh->nearestPoint(goal, {0.5f, 1, 0.5f}).has_value())
        << "the plateau itself is walkable";
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh->findPath({4, kGround, 20}, goal, corners));
    if (c.reachable) {
        EXPECT_LT(horizontalDistance(corners.back(), goal), 0.1f);
    } else {
        EXPECT_LT(corners.back().x, 12.0f) << "stops at the foot of the slope";
        EXPECT_NEAR(corners.back().y, kGround, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Slopes, NavMeshRamp,
                         ::testing::Values(SlopeCase{"Gentle30DegreeRamp", 5.77f, 45, true},
                                           SlopeCase{"Same30DegreesOverA25Limit", 5.77f, 25, false},
                                           SlopeCase{"Steep55DegreeBank", 14.3f, 45, false}),
                         [](const ::testing::TestParamInfo<SlopeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(NavMeshSlope, CliffIsNotClimbed) {
    // A 5 m wall of rock across x = 20..22 (about 68 degrees), plateau beyond.
    auto mesh =
        mustBuild(terrain(21, [](float x, float) { return x <= 20 ? kGround : kGround + 5; }));
    ASSERT_NE(mesh, nullptr);
    const Vec3 goal{32, kGround + 5, 20};
    ASSERT_TRUE(mesh->nearestPoint(goal, {0.5f, 1, 0.5f}).has_value());
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh->findPath({4, kGround, 20}, goal, corners));
    EXPECT_LT(corners.back().x, 20.5f);
    EXPECT_NEAR(corners.back().y, kGround, 0.5f);
}

TEST(NavMeshNearest, SnapsOntoTheGroundWithinTheSearchBox) {
    auto mesh = mustBuild(flat());
    ASSERT_NE(mesh, nullptr);
    const std::optional<Vec3> above = mesh->nearestPoint({12, kGround + 3, 17});
    ASSERT_TRUE(above.has_value());
    EXPECT_LT(horizontalDistance(*above, {12, 0, 17}), 0.01f);
    EXPECT_NEAR(above->y, kGround, 0.3f);
    EXPECT_FALSE(mesh->nearestPoint({60, kGround, 17}).has_value()) << "20 m away, box reaches 8 m";
    EXPECT_TRUE(mesh->nearestPoint({60, kGround, 17}, {25, 5, 5}).has_value());
}

TEST(NavMeshBuild, AllWaterGivesAnEmptyMesh) {
    auto mesh = mustBuild(terrain(11, [](float, float) { return -3.0f; }));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->polygonCount(), 0);
    std::vector<Vec3> corners;
    EXPECT_FALSE(mesh->findPath({5, -3, 5}, {10, -3, 10}, corners));
    EXPECT_FALSE(mesh->nearestPoint({5, -3, 5}).has_value());
}

TEST(NavMeshPath, EveryCornerIsNeeded) {
    // 200 m of hilly ground (several tiles) with walls to go around. A* runs
    // over the midpoints of big polygons and tile seams, so unless the path is
    // straightened it bends where nothing is in the way. A corner is needed
    // when its neighbours cannot see each other: the path between them is not
    // one straight segment.
    auto height = [](float x, float z) {
        const float dx = x - 90, dz = z - 110;
        return kGround + 10 * std::exp(-(dx * dx + dz * dz) / 1600);
    };
    NavBuildInput in = terrain(101, height);
    in.obstacles = {{{180, height(180, 100) + 0.5f, 100}, {1, 1.5f, 14}, Quat::identity()},
                    {{25, height(25, 100) + 0.5f, 100}, {1, 1.5f, 14}, Quat::identity()},
                    {{110, height(110, 60) + 0.5f, 60}, {6, 1.5f, 1}, Quat::euler(0, 30, 0)}};
    auto mesh = mustBuild(in);
    ASSERT_NE(mesh, nullptr);
    std::vector<Vec3> corners, between;
    for (int trip = 0; trip < 40; ++trip) {
        const float z0 = 60.0f + static_cast<float>(trip * 37 % 80),
                    z1 = 60.0f + static_cast<float>(trip * 53 % 80);
        const Vec3 from{5, height(5, z0), z0}, to{195, height(195, z1), z1};
        ASSERT_TRUE(mesh->findPath(from, to, corners));
        EXPECT_LT(horizontalDistance(corners.back(), to), 0.05f);
        for (size_t i = 1; i + 1 < corners.size(); ++i) {
            ASSERT_TRUE(mesh->findPath(corners[i - 1], corners[i + 1], between));
            EXPECT_GT(between.size(), 2u) << "trip " << trip << ": corner " << i << " at "
                                          << corners[i].x << ", " << corners[i].z << " can be cut";
        }
    }
}

TEST(NavMeshBuild, SeveralTilesJoinUp) {
    // 200 m square: several tiles; a path across must cross the seams.
    auto mesh = mustBuild(flat(101));
    ASSERT_NE(mesh, nullptr);
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh->findPath({3, kGround, 5}, {195, kGround, 190}, corners));
    EXPECT_EQ(corners.size(), 2u);
    EXPECT_LT(horizontalDistance(corners.back(), {195, kGround, 190}), 0.05f);
}

struct BadInputCase {
    const char* name;
    std::function<void(NavBuildInput&)> spoil;
};
void PrintTo(const BadInputCase& c, std::ostream* os) {
    *os << c.name;
}

class NavMeshBadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(NavMeshBadInput, GivesNullAndOneErrorLine) {
    NavBuildInput in = flat(5);
    GetParam().spoil(in);
    std::string error;
    EXPECT_EQ(NavMesh::build(in, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(NavMesh::build(in, nullptr), nullptr) << "no error sink is fine too";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, NavMeshBadInput,
    ::testing::Values(
        BadInputCase{"NoColumns",
                     [](NavBuildInput& in) {
                         in.countX = 0;
                         in.heights.clear();
                     }},
        BadInputCase{"SingleRow",
                     [](NavBuildInput& in) {
                         in.countZ = 1;
                         in.heights.resize(5);
                     }},
        BadInputCase{"TooFewHeights", [](NavBuildInput& in) { in.heights.pop_back(); }},
        BadInputCase{"TooManyHeights", [](NavBuildInput& in) { in.heights.push_back(1); }},
        BadInputCase{"ZeroCellSize", [](NavBuildInput& in) { in.cellSize = 0; }},
        BadInputCase{"NaNHeight", [](NavBuildInput& in) { in.heights[7] = std::nanf(""); }},
        BadInputCase{"ZeroRadius", [](NavBuildInput& in) { in.agentRadius = 0; }},
        BadInputCase{"VerticalSlopeLimit", [](NavBuildInput& in) { in.agentMaxSlope = 90; }},
        BadInputCase{"HugeHeightRange", [](NavBuildInput& in) { in.heights[3] = 5000; }},
        BadInputCase{"BrokenObstacle",
                     [](NavBuildInput& in) {
                         in.obstacles.push_back({{4, 1, 4}, {1, -1, 1}, Quat::identity()});
                     }}),
    [](const ::testing::TestParamInfo<BadInputCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
} // namespace cw
