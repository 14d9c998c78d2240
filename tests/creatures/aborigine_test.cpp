// aborigine_test.cpp — the natives' death steps and what a punch does.
//
//   Death: cry and experience once however long the body lies, HP -2, agent,
//   collider and gravity off from the first dead frame, movement still applied
//   before the death steps, removal 8 s after the first dead frame.
//   Punch: the shipped native's club really enters a player standing in front of
//   it (at swing reach and at the chase stop), once per swing, also when the
//   player came from behind.
#include "core/shared_state.h"
#include "creature_scene.h"

#include <map>
#include <string>

namespace {

using test::Kind;
namespace shared = game::shared;

class NativeDeathTest : public test::CreatureTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(NativeDeathTest, CryAndExperienceOnceHowLongTheBodyLies) {
    loadOne(GetParam(), {6, 0, 0}, {0, 0, 0}); // the player is being chased
    frames(1);
    shared::PlayerController::xpCount = 0.1f;
    hp() = 0;
    frames(1);
    EXPECT_FLOAT_EQ(shared::PlayerController::xpCount, 0.1f + 0.4f);
    EXPECT_EQ(world->audio().plays("cry"), 1);
    EXPECT_FLOAT_EQ(hp(), -2.0f);
    frames(300); // five seconds lying dead
    EXPECT_FLOAT_EQ(shared::PlayerController::xpCount, 0.1f + 0.4f);
    EXPECT_EQ(world->audio().plays("cry"), 1);
    EXPECT_FLOAT_EQ(hp(), -2.0f);
}

TEST_P(NativeDeathTest, EverythingOffFromTheFirstDeadFrame) {
    loadOne(GetParam(), {6, 0, 0}, {0, 0, 0});
    frames(10); // chasing
    ASSERT_TRUE(anim->getBool("Run"));
    hp() = -0.05f;
    frames(1);
    EXPECT_FALSE(agent->enabled);
    EXPECT_FALSE(creature->getComponent<cw::CapsuleCollider>()->enabled);
    EXPECT_FALSE(creature->getComponent<cw::RigidBody>()->useGravity);
    EXPECT_TRUE(anim->getBool("Die"));
    EXPECT_FALSE(anim->getBool("Run"));
    EXPECT_FALSE(anim->getBool("Wolk"));
    EXPECT_FALSE(anim->getBool("Punch1"));
    // The player stays in reach, yet the body does not move any more.
    const cw::Vec3 lying = creature->position();
    frames(120);
    EXPECT_EQ(creature->position(), lying);
    EXPECT_FALSE(agent->enabled);
}

TEST_P(NativeDeathTest, RemovedEightSecondsAfterTheFirstDeadFrame) {
    loadOne(GetParam(), {100, 0, 0}, {0, 0, 0});
    frames(1);
    cw::Collider& club = hitter("Dubina4");
    for (int i = 0; i < 3; ++i) hit(club);
    frames(1); // the first dead frame
    const double died = world->time();
    const cw::ObjectId id = creature->id();
    seconds(7.9);
    EXPECT_NE(world->get(id), nullptr) << "still lying at " << world->time() - died << " s";
    seconds(0.1);
    frames(1);
    EXPECT_EQ(world->get(id), nullptr) << "gone by " << world->time() - died << " s";
}

TEST_P(NativeDeathTest, HitsAfterDeathGiveNoSecondReward) {
    loadOne(GetParam(), {100, 0, 0}, {0, 0, 0});
    frames(1);
    hp() = 0;
    frames(1);
    hit(hitter("Dubina4")); // a runner `touch` still reaches a switched-off body
    frames(2);
    EXPECT_FLOAT_EQ(shared::PlayerController::xpCount, 0.4f);
    EXPECT_EQ(world->audio().plays("cry"), 1);
    EXPECT_FLOAT_EQ(hp(), -2.0f);
}

INSTANTIATE_TEST_SUITE_P(Natives, NativeDeathTest, ::testing::Values(Kind::Guard, Kind::Patroller),
                         [](const auto& info) { return std::string(test::kindName(info.param)); });

// A stand-in player body: solid capsule like the player's, counting contacts by tag.
struct ContactCounter : cw::Component {
    std::map<std::string, int> enters;
    void onTriggerEnter(cw::Collider& other) override { ++enters[other.gameObject().tag]; }
};

class NativePunchTest : public test::CreatureTest {
protected:
    ContactCounter* placePlayer(cw::Vec3 at) {
        cw::GameObject* p = object("P");
        p->setPosition(at);
        p->addComponent<cw::RigidBody>();
        auto* capsule = p->addComponent<cw::CapsuleCollider>();
        capsule->setRadius(0.4f);
        capsule->setHeight(1.8f);
        capsule->setCenter({0, 0.9f, 0});
        return p->addComponent<ContactCounter>();
    }
};

TEST_F(NativePunchTest, ClubEntersThePlayerOncePerSwing) {
    struct Case {
        cw::Vec3 player;
        const char* what;
    } cases[] = {
        {{0, 0, 1.1f}, "in front at swing reach"},
        {{0, 0, 1.95f}, "in front where a chase stops"},
        {{-1.1f, 0, 0}, "beside it"},
        {{0, 0, -1.5f}, "behind it"},
    };
    for (const Case& c : cases) {
        loadOne(Kind::Guard, {100, 0, 0}, {0, 0, 0});
        ContactCounter* counter = placePlayer(c.player);
        seconds(4.5); // five swings of 0.9 s
        EXPECT_TRUE(anim->getBool("Punch1")) << c.what;
        const int punches = counter->enters["Enemy"];
        EXPECT_GE(punches, 4) << c.what;
        EXPECT_LE(punches, 5) << c.what;
    }
}

TEST_F(NativePunchTest, OwnClubNeverWoundsTheNative) {
    loadOne(Kind::Guard, {100, 0, 0}, {0, 0, 0});
    placePlayer({0, 0, 1.1f});
    seconds(5);
    EXPECT_FLOAT_EQ(hp(), 1.0f);
    EXPECT_NEAR(creature->position().y, 0.0f, 1e-4) << "never lifted by a hit";
}

} // namespace
