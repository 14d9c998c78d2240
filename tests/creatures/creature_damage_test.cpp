// creature_damage_test.cpp — hits by tag: how many kill a native or the crocodile,
// what one hit does to the body, and the tags that do nothing.
#include "creature_scene.h"
#include "creatures/creature_damage.h"

#include <ostream>

namespace {

using test::Kind;

// Delivers hits by tag straight to a creature's collider and checks the HP, the sounds, the blood
// and the movement that follow. A parameterised test counts hits from full HP until death for each
// kind and tag; a small arithmetic test pins down the rounding behind one of those counts. The
// reaction tests look at the body right after a hit, before a frame can move it. HP starts at 1,
// and a frame must pass after loading before it is read.
struct KillCase {
    Kind kind;
    const char* tag;
    int hitsToKill; // 0: the tag never wounds
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KillCase. It makes a failing case print as "guard Dubina2" instead of raw bytes.
void PrintTo(const KillCase& c, std::ostream* os) { *os << test::kindName(c.kind) << " " << c.tag; }

class HitsToKillTest : public test::CreatureTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(HitsToKillTest, CountsHitsFromFullHP) {
    const KillCase& c = GetParam();
    loadOne(c.kind, {100, 0, 0}, {0, 0, 0});
    frames(1); // start hooks: HP 1
    ASSERT_FLOAT_EQ(hp(), 1.0f);
    cw::Collider& from = hitter(c.tag);
    int hits = 0;
    // No frame runs between hits, so the death steps cannot change HP while counting. The limit of
    // 20 ends the loop for tags that never wound and is twice the largest count expected, 10.
    while (hp() > 0 && hits < 20) {
        hit(from);
        ++hits;
    }
    if (c.hitsToKill == 0) {
        EXPECT_FLOAT_EQ(hp(), 1.0f);
        // Natives play "hit" and the crocodile plays "croc"; the sum must be zero, so one check
        // serves every kind.
        EXPECT_EQ(world->audio().plays("hit") + world->audio().plays("croc"), 0)
            << "no hit sound for a tag that does not wound";
    } else {
        // Dubina takes 0.15, so six hits leave about 0.1 and the seventh kills. Dubina3 takes
        // 0.25, and its fourth hit lands on 0, which already ends the loop.
        EXPECT_EQ(hits, c.hitsToKill);
    }
}

// Tags match by exact case: "Hand" kills in 10 while "hand" does nothing.
INSTANTIATE_TEST_SUITE_P(
    Tags, HitsToKillTest,
    ::testing::Values(KillCase{Kind::Guard, "Hand", 10}, KillCase{Kind::Guard, "Dubina", 7},
                      KillCase{Kind::Guard, "Dubina2", 6}, KillCase{Kind::Guard, "Dubina3", 4},
                      KillCase{Kind::Guard, "Dubina4", 3}, KillCase{Kind::Patroller, "Dubina2", 6},
                      KillCase{Kind::Crocodile, "Hand", 10}, KillCase{Kind::Crocodile, "Dubina", 7},
                      KillCase{Kind::Crocodile, "Dubina2", 6}, KillCase{Kind::Crocodile, "Dubina3", 4},
                      KillCase{Kind::Crocodile, "Dubina4", 3},
                      // Axes, pickaxes and everything else do nothing.
                      KillCase{Kind::Guard, "Axe", 0}, KillCase{Kind::Guard, "Axe2", 0},
                      KillCase{Kind::Guard, "Kirka", 0}, KillCase{Kind::Guard, "Kirka2", 0},
                      KillCase{Kind::Guard, "hand", 0}, KillCase{Kind::Guard, "Enemy", 0},
                      KillCase{Kind::Crocodile, "Axe", 0}, KillCase{Kind::Crocodile, "Kirka2", 0},
                      KillCase{Kind::Crocodile, "CrocodileTrigger", 0}));

// Five steps of about 0.2 should reach zero, but float rounding leaves a tiny positive rest. That
// is why the table above expects six hits for Dubina2 and not five.
TEST(CreatureDamageTest, FiveDubina2HitsLeaveHPJustAboveZero) {
    float hp = 1;
    for (int i = 0; i < 5; ++i) hp -= *game::hitDamage("Dubina2");
    EXPECT_GT(hp, 0.0f);
    EXPECT_LT(hp, 1e-6f);
}

class HitReactionTest : public test::CreatureTest {};

TEST_F(HitReactionTest, NativeIsLiftedAndBleedsAtTheLiftedPlace) {
    loadOne(Kind::Guard, {100, 0, 0}, {0, 0, 0});
    frames(1);
    const cw::Vec3 before = creature->position();
    // The checks up to the sound run before any frame, so gravity has not yet pulled the body down
    // and the full lift of 1 can be measured.
    hit(hitter("Dubina"));
    EXPECT_FLOAT_EQ(hp(), 0.85f);
    const cw::Vec3 after = creature->position();
    EXPECT_NEAR(after.y, before.y + 1, 1e-5);
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.z, before.z);
    cw::GameObject* blood = object("TestBlood");
    ASSERT_NE(blood, nullptr);
    // Equal to the position after the hit, so the lift must come before the blood is placed; the
    // other order would leave it one unit lower.
    EXPECT_EQ(blood->position(), after);
    // The yaw is -82.221 degrees, read back in the 0 to 360 range as 277.779.
    EXPECT_NEAR(blood->eulerAngles().y, 360 - 82.221, 1e-3);
    EXPECT_EQ(world->audio().plays("hit"), 1);
    // Its body falls back onto the ground.
    seconds(1);
    EXPECT_NEAR(creature->position().y, before.y, 0.05);
}

TEST_F(HitReactionTest, CrocodileStaysAndBleedsAtItsOwnPlace) {
    loadOne(Kind::Crocodile, {100, 0, 0}, {0, 0, 0});
    frames(1);
    const cw::Vec3 before = creature->position();
    hit(hitter("Dubina3"));
    EXPECT_FLOAT_EQ(hp(), 0.75f);
    // Exact comparison: unlike a native, the crocodile is not lifted at all.
    EXPECT_EQ(creature->position(), before);
    cw::GameObject* blood = object("TestBlood");
    ASSERT_NE(blood, nullptr);
    EXPECT_EQ(blood->position(), before);
    EXPECT_NEAR(blood->eulerAngles().y, 360 - 82.221, 1e-3);
    EXPECT_EQ(world->audio().plays("croc"), 1);
}

TEST_F(HitReactionTest, EverySwingThatEntersCountsOnce) {
    loadOne(Kind::Guard, {100, 0, 0}, {0, 0, 0});
    frames(1);
    cw::Collider& hand = hitter("Hand");
    // The same collider enters three times with no frame between, and each delivery must wound;
    // there is no pause during which hits are ignored.
    for (int i = 0; i < 3; ++i) hit(hand);
    EXPECT_FLOAT_EQ(hp(), 1.0f - 0.1f - 0.1f - 0.1f);
    EXPECT_EQ(world->audio().plays("hit"), 3);
    int bloods = 0;
    // object() gives back a single object, so several of the same name have to be counted by
    // walking the world.
    world->forEachObject([&](cw::GameObject& o) { bloods += o.name == "TestBlood"; });
    EXPECT_EQ(bloods, 3);
}

} // namespace
