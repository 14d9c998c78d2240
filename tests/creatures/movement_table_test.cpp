// movement_table_test.cpp — the creatures' movement table, row by row.
//
//   MoveRowTest            the row tests and their order on bare numbers
//   CreatureMovementTest   one frame of a guard, patroller or crocodile with the
//                          player at a given distance: agent, destination, speed
//                          and animation bools, including exactly at the radius and
//                          the 3 units where the crocodile bites but a native chases
#include "creature_scene.h"
#include "creatures/movement_table.h"

#include <cmath>
#include <ostream>

namespace {

using game::MoveRow;
using test::Kind;

TEST(MoveRowTest, FirstMatchingRowInTableOrder) {
    struct Case {
        float d, r, attack;
        MoveRow row;
    } cases[] = {
        {15.01f, 15, 2, MoveRow::Return}, {15, 15, 2, MoveRow::Stand},
        {14.99f, 15, 2, MoveRow::Chase},  {2, 15, 2, MoveRow::Chase},
        {1.99f, 15, 2, MoveRow::Attack},  {0, 15, 2, MoveRow::Attack},
        {3, 15, 3.5f, MoveRow::Attack},   {3.5f, 15, 3.5f, MoveRow::Chase},
        // A radius set below the attack distance: nearer than it is still a strike.
        {1, 1.5f, 2, MoveRow::Attack},    {1.5f, 1.5f, 2, MoveRow::Stand},
        {std::nanf(""), 15, 2, MoveRow::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::moveRow(c.d, c.r, c.attack), c.row) << "d=" << c.d << " r=" << c.r;
}

enum class Dest { Goal, Player, Unchanged };

struct MoveCase {
    Kind kind;
    float d;         // player's distance, along +x
    float goalDist;  // post's or marker's distance, along -z
    bool enabled;    // agent after the frame (it starts disabled)
    Dest dest;
    float speed;
    bool run, wolk, punch;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << test::kindName(c.kind) << " d=" << c.d << " post=" << c.goalDist;
}

class CreatureMovementTest : public test::CreatureTest,
                             public ::testing::WithParamInterface<MoveCase> {};

const cw::Vec3 kSentinel{0, 0, 77};

TEST_P(CreatureMovementTest, OneFrameAppliesTheRow) {
    const MoveCase& c = GetParam();
    loadOne(c.kind, {c.d, 0, 0}, {0, 0, -c.goalDist});
    // Keep the creature exactly at the origin so the distances are exact.
    if (auto* rb = creature->getComponent<cw::RigidBody>()) rb->useGravity = false;
    agent->enabled = false;
    agent->speed = 9;
    agent->setDestination(kSentinel);
    const char* punch = c.kind == Kind::Crocodile ? "Punch" : "Punch1";
    for (const char* b : {"Run", "Wolk", "Punch", "Punch1", "Die"}) anim->setBool(b, true);
    if (c.kind != Kind::Crocodile) anim->setBool("Die", false);

    frames(1);

    float distance = 0, distPoint = 0;
    if (auto* g = creature->getComponent<game::OboregIdle>()) distance = g->distance, distPoint = g->distPoint;
    if (auto* w = creature->getComponent<game::OboregWalk>()) distance = w->distance, distPoint = w->distPoint;
    if (auto* k = creature->getComponent<game::Croco_Idle>()) distance = k->distance, distPoint = k->distPoint;
    EXPECT_FLOAT_EQ(distance, c.d);
    EXPECT_FLOAT_EQ(distPoint, c.goalDist);

    EXPECT_EQ(agent->enabled, c.enabled);
    EXPECT_FLOAT_EQ(agent->speed, c.speed);
    const cw::Vec3 want = c.dest == Dest::Goal ? cw::Vec3{0, 0, -c.goalDist}
                          : c.dest == Dest::Player ? cw::Vec3{c.d, 0, 0} : kSentinel;
    EXPECT_EQ(agent->destination(), want);
    EXPECT_EQ(anim->getBool("Run"), c.run);
    EXPECT_EQ(anim->getBool("Wolk"), c.wolk);
    EXPECT_EQ(anim->getBool(punch), c.punch);
    // The crocodile clears "Die" on every living frame; a living native leaves it alone.
    EXPECT_FALSE(anim->getBool("Die"));
}

constexpr float kNativeRun = 4.0f, kCrocRun = 3.5f, kWalk = 1.5f;

INSTANTIATE_TEST_SUITE_P(
    Rows, CreatureMovementTest,
    ::testing::Values(
        // Guard: back to its post, standing idle once within 3 of it.
        MoveCase{Kind::Guard, 20, 10, true, Dest::Goal, kWalk, false, true, false},
        MoveCase{Kind::Guard, 20, 3.1f, true, Dest::Goal, kWalk, false, true, false},
        MoveCase{Kind::Guard, 20, 3, true, Dest::Goal, 0, false, false, false},
        MoveCase{Kind::Guard, 15.01f, 0, true, Dest::Goal, 0, false, false, false},
        MoveCase{Kind::Guard, 15, 10, false, Dest::Unchanged, 0, false, false, false},
        MoveCase{Kind::Guard, 14.99f, 10, true, Dest::Player, kNativeRun, true, false, false},
        MoveCase{Kind::Guard, 3, 10, true, Dest::Player, kNativeRun, true, false, false},
        MoveCase{Kind::Guard, 2, 10, true, Dest::Player, kNativeRun, true, false, false},
        MoveCase{Kind::Guard, 1.99f, 10, true, Dest::Unchanged, 0, false, false, true},
        MoveCase{Kind::Guard, 0.5f, 0, true, Dest::Unchanged, 0, false, false, true},
        // Patroller: the same rows, but it never stops at its marker.
        MoveCase{Kind::Patroller, 20, 0, true, Dest::Goal, kWalk, false, true, false},
        MoveCase{Kind::Patroller, 20, 2, true, Dest::Goal, kWalk, false, true, false},
        MoveCase{Kind::Patroller, 15, 2, false, Dest::Unchanged, 0, false, false, false},
        MoveCase{Kind::Patroller, 3, 2, true, Dest::Player, kNativeRun, true, false, false},
        MoveCase{Kind::Patroller, 1.5f, 2, true, Dest::Unchanged, 0, false, false, true},
        // Crocodile: bites nearer than 3.5 and chases at 3.5.
        MoveCase{Kind::Crocodile, 20, 10, true, Dest::Goal, kWalk, false, true, false},
        MoveCase{Kind::Crocodile, 20, 3, true, Dest::Goal, 0, false, false, false},
        MoveCase{Kind::Crocodile, 15, 10, false, Dest::Unchanged, 0, false, false, false},
        MoveCase{Kind::Crocodile, 14.99f, 10, true, Dest::Player, kCrocRun, true, false, false},
        MoveCase{Kind::Crocodile, 3.5f, 10, true, Dest::Player, kCrocRun, true, false, false},
        MoveCase{Kind::Crocodile, 3.49f, 10, true, Dest::Unchanged, 0, false, false, true},
        MoveCase{Kind::Crocodile, 3, 10, true, Dest::Unchanged, 0, false, false, true},
        MoveCase{Kind::Crocodile, 1, 10, true, Dest::Unchanged, 0, false, false, true}));


} // namespace

namespace {

class CreatureRadiusTest : public test::CreatureTest {};

TEST_F(CreatureRadiusTest, RadiusSetInTheSceneReplacesFifteen) {
    loadSceneText(R"({"objects": [
        {"name": "P", "position": [10, 0, 0]},
        {"name": "Post", "position": [0, 0, -10]},
        {"template": "NativeGuard", "name": "G", "set": {"OboregIdle": {"player": "P", "pointIdle": "Post", "radius": 8}}},
        {"template": "Crocodile", "name": "K", "position": [0, 0, 0],
         "set": {"Croco_Idle": {"player": "P", "pointIdle": "Post", "radius": 30}}}]})");
    frames(1);
    EXPECT_TRUE(object("G")->getComponent<cw::Animator>()->getBool("Wolk")) << "10 > 8: back to the post";
    EXPECT_TRUE(object("K")->getComponent<cw::Animator>()->getBool("Run")) << "10 < 30: chasing";
}

} // namespace
