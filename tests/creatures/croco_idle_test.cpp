// croco_idle_test.cpp — the crocodile's death, its meat, and its bite.
//
//   Death: one meat and 0.25 experience once, no cry, HP -3, no movement at all
//   once dead, removal 8 s after the first dead frame.
//   Bite: the shipped crocodile's jaws really enter a player it bites, once per bite.
#include "core/shared_state.h"
#include "creature_scene.h"

#include <map>
#include <string>

namespace {

using test::Kind;
namespace shared = game::shared;

class CrocodileDeathTest : public test::CreatureTest {};

// Starts from 2 meat, so 3 shows that one was added rather than the counter being set.
TEST_F(CrocodileDeathTest, MeatAndExperienceOnceHowLongTheBodyLies) {
    loadOne(Kind::Crocodile, {8, 0, 0}, {0, 0, 0});
    frames(1);
    shared::Resources::meatResource = 2;
    cw::Collider& club = hitter("Dubina");
    // All seven hits land between two frames, so the frame that follows finds a creature already
    // out of health and handles the death once.
    for (int i = 0; i < 7; ++i) hit(club);
    frames(1);
    EXPECT_EQ(shared::Resources::meatResource, 3);
    EXPECT_FLOAT_EQ(shared::PlayerController::xpCount, 0.25f);
    EXPECT_FLOAT_EQ(hp(), -3.0f);
    // 400 frames are about 6.7 seconds at 60 per second, long enough for a repeated reward to show
    // but short of the 8 seconds after which the body is removed and hp() would have nothing to
    // read.
    frames(400);
    EXPECT_EQ(shared::Resources::meatResource, 3);
    EXPECT_FLOAT_EQ(shared::PlayerController::xpCount, 0.25f);
    EXPECT_EQ(world->audio().plays("cry"), 0) << "the crocodile has no death cry";
}

TEST_F(CrocodileDeathTest, NothingMovesItOnceDead) {
    loadOne(Kind::Crocodile, {8, 0, 0}, {0, 0, 0});
    frames(10);
    // The creature must really be chasing first, or the checks that running stops would prove
    // nothing.
    ASSERT_TRUE(anim->getBool("Run"));
    hp() = 0;
    frames(1);
    EXPECT_FALSE(agent->enabled);
    EXPECT_FALSE(creature->getComponent<cw::CapsuleCollider>()->enabled);
    EXPECT_TRUE(anim->getBool("Die"));
    EXPECT_FALSE(anim->getBool("Run"));
    EXPECT_FALSE(anim->getBool("Wolk"));
    EXPECT_FALSE(anim->getBool("Punch"));
    const cw::Vec3 lying = creature->position();
    // Gives a living crocodile every reason to turn and bite, so an unchanged position shows that
    // the dead one ignores the player.
    object("P")->setPosition({2, 0, 0}); // well in biting range
    frames(120);
    EXPECT_EQ(creature->position(), lying);
    EXPECT_FALSE(agent->enabled);
    EXPECT_FALSE(anim->getBool("Punch"));
}

TEST_F(CrocodileDeathTest, RemovedEightSecondsAfterTheFirstDeadFrame) {
    loadOne(Kind::Crocodile, {100, 0, 0}, {0, 0, 0});
    frames(1);
    hp() = -0.1f;
    frames(1);
    // Only the id is kept, because the creature pointer is no longer valid once the object is
    // removed; looking the id up then gives null.
    const cw::ObjectId id = creature->id();
    seconds(7.9);
    EXPECT_NE(world->get(id), nullptr);
    seconds(0.1);
    frames(1);
    EXPECT_EQ(world->get(id), nullptr);
}

TEST_F(CrocodileDeathTest, AHandledDeathAtMinusTwoIsNotRewardedAgain) {
    // -3 marks the handled death; anything at or below -2 counts as handled.
    loadOne(Kind::Crocodile, {100, 0, 0}, {0, 0, 0});
    frames(1);
    // Reaches the handled range without passing through a death: no meat is given, yet HP still
    // settles at -3.
    hp() = -2;
    frames(1);
    EXPECT_EQ(shared::Resources::meatResource, 0);
    EXPECT_FLOAT_EQ(hp(), -3.0f);
}

// Counts trigger entries by the other object's tag. A tag never met reads as 0, so a crocodile
// that misses fails the lower bound.
struct ContactCounter : cw::Component {
    std::map<std::string, int> enters;
    void onTriggerEnter(cw::Collider& other) override { ++enters[other.gameObject().tag]; }
};

class CrocodileBiteTest : public test::CreatureTest {};

TEST_F(CrocodileBiteTest, JawsEnterThePlayerOncePerBite) {
    struct Case {
        cw::Vec3 player;
        const char* what;
    } cases[] = {
        {{0, 0, 2.0f}, "in front at swing reach"},
        {{0, 0, 3.0f}, "in front at 3 units"},
        {{2.0f, 0, 0}, "beside it"},
        {{0, 0, -2.0f}, "behind it"},
    };
    // Every case loads a fresh scene, so counts and the bite cycle don't carry over.
    for (const Case& c : cases) {
        loadOne(Kind::Crocodile, {100, 0, 0}, {0, 0, 0});
        cw::GameObject* p = object("P");
        // Moved from 100 units away before any frame has run, so the crocodile first sees the
        // player at the tested spot.
        p->setPosition(c.player);
        p->addComponent<cw::RigidBody>();
        auto* capsule = p->addComponent<cw::CapsuleCollider>();
        capsule->setRadius(0.4f);
        capsule->setHeight(1.8f);
        // Half the height of 1.8, so the capsule spans y 0 to 1.8 and stands on the ground.
        capsule->setCenter({0, 0.9f, 0});
        auto* counter = p->addComponent<ContactCounter>();
        seconds(4.0); // five bites of 0.8 s
        EXPECT_TRUE(anim->getBool("Punch")) << c.what;
        const int bites = counter->enters["CrocodileTrigger"];
        // 4.0 / 0.8 gives five bites, and one fewer is allowed for a start or end that cuts one
        // off. More than five would mean that a single bite entered twice.
        EXPECT_GE(bites, 4) << c.what;
        EXPECT_LE(bites, 5) << c.what;
    }
}

} // namespace
