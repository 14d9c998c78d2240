// light_player_test.cpp — the player and the main screen in the shipped "Light"
// scene: the fixed names others rely on, walking, swinging, eating, starving,
// dying and levelling up.
#include "core/food_buttons.h"
#include "core/player_controller.h"
#include "core/shared_state.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "support/game_fixture.h"

#include <cmath>
#include <string>

namespace {

using Vitals = game::shared::PlayerController;

// Drives the player of the shipped "Light" scene through joystick input, button calls and the
// shared vitals, then checks the result on the player and on the screen. Tests that need a running
// game call untilPlaying first, and take their starting values after it.
class LightPlayerTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadScene("Light");
        player = object("Player");
        ASSERT_NE(player, nullptr);
    }
    /// Runs until the player is in the game (a first visit plays an opening first).
    void untilPlaying() { untilActive(player); }
    // Null when the path does not exist or its object has no button, so callers assert before
    // using the result.
    [[nodiscard]] cw::Button* button(const std::string& path) const {
        cw::GameObject* o = object(path);
        return o ? o->getComponent<cw::Button>() : nullptr;
    }

    cw::GameObject* player = nullptr;
};

TEST_F(LightPlayerTest, PlayerAndScreenHaveTheAgreedShape) {
    EXPECT_EQ(player->tag, "Player");
    EXPECT_NE(player->getComponent<cw::RigidBody>(), nullptr);
    EXPECT_NE(player->getComponent<game::PlayerController>(), nullptr);
    auto* capsule = player->getComponent<cw::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FALSE(capsule->isTrigger);
    EXPECT_EQ(capsule->radius(), 0.4f);
    EXPECT_EQ(capsule->height(), 1.8f);
    EXPECT_EQ(capsule->center(), (cw::Vec3{0, 0.9f, 0}));

    cw::GameObject* hand = object("Player/HandPivot/Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->tag, "Hand");
    ASSERT_NE(hand->getComponent<cw::SphereCollider>(), nullptr);
    EXPECT_TRUE(hand->getComponent<cw::SphereCollider>()->isTrigger);
    ASSERT_NE(object("Player/BuildPoint"), nullptr);
    // The build point exists from the start but stays inactive outside build mode.
    EXPECT_FALSE(object("Player/BuildPoint")->activeSelf());

    for (const char* path : {"HUD/TopPanel", "HUD/WorkingPanel", "HUD/Joystick"})
        EXPECT_NE(object(path), nullptr) << path;
    // Just the plain attack button shows at first. The wood and stone ones are hidden, yet must
    // already be bound for both press and release, since an attack lasts as long as the button is
    // held.
    struct Attack {
        const char* path;
        bool shown;
    } attacks[] = {{"HUD/WorkingPanel/AttackButton", true},
                   {"HUD/WorkingPanel/WoodAttackButton", false},
                   {"HUD/WorkingPanel/IronStoneAttackButton", false}};
    for (const Attack& a : attacks) {
        cw::Button* b = button(a.path);
        ASSERT_NE(b, nullptr) << a.path;
        EXPECT_EQ(b->gameObject().activeSelf(), a.shown) << a.path;
        EXPECT_TRUE(b->onPress.bound()) << a.path;
        EXPECT_TRUE(b->onRelease.bound()) << a.path;
    }
}

TEST_F(LightPlayerTest, StandsOnTheBeachGroundAndWalksAlongItsFacing) {
    untilPlaying();
    cw::Vec3 start = player->position();
    EXPECT_NEAR(start.y, world->physics().groundHeight(start.x, start.z), 0.05f) << "on the ground";
    cw::Vec3 facing = player->forward();
    world->input().joystickV = 1;
    seconds(1);
    world->input().joystickV = 0;
    cw::Vec3 moved = player->position() - start;
    // Height is dropped so that a slope in the beach does not count towards the distance walked.
    // One second at full stick then gives 5 units.
    moved.y = 0;
    EXPECT_NEAR(moved.length(), 5, 0.1f);
    // A cosine of 0.999 allows a drift of roughly 2.5 degrees from the facing taken before the
    // walk.
    EXPECT_GT(cw::dot(moved.normalized(), facing), 0.999f) << "straight ahead, never sideways";
    EXPECT_NEAR(player->position().y, world->physics().groundHeight(player->position().x, player->position().z),
                0.05f);
}

TEST_F(LightPlayerTest, TheAttackSwingMovesTheBareHandForwardAndDownWithoutHurtingThePlayer) {
    untilPlaying();
    cw::GameObject* hand = object("Player/HandPivot/Hand");
    // An offset from the player in world axes, so it compares cleanly with rest only while the
    // player does not turn.
    auto local = [&] { return hand->position() - player->position(); };
    cw::Vec3 rest = local();
    cw::Button* attack = button("HUD/WorkingPanel/AttackButton");
    ASSERT_TRUE(attack->press());
    // The extremes are tracked on each frame because the hand passes through its lowest and
    // furthest points partway through the swing; sampling only at the end would miss them.
    float lowest = rest.y, furthest = cw::dot(rest, player->forward());
    for (int i = 0; i < 36; ++i) { // one swing of 0.6 s
        frames(1);
        lowest = std::min(lowest, local().y);
        furthest = std::max(furthest, cw::dot(local(), player->forward()));
    }
    EXPECT_TRUE(player->getComponent<cw::Animator>()->getBool("attack"));
    EXPECT_LT(lowest, rest.y - 0.5f) << "the swing comes down";
    EXPECT_GT(furthest, 0.55f) << "and reaches in front of the player";
    // The button is still held, 96 frames in all, so the health check below covers more than a
    // single swing.
    frames(60);
    ASSERT_TRUE(attack->release());
    EXPECT_FALSE(player->getComponent<cw::Animator>()->getBool("attack"));
    EXPECT_GE(Vitals::healthCount, 1.0f) << "the player's own hand never hurts the player";
    frames(60);
    EXPECT_NEAR((local() - rest).length(), 0, 1e-3f) << "back at rest after release";
}

TEST_F(LightPlayerTest, EatsFromTheScreenButton) {
    untilPlaying();
    cw::Button* fish = button("HUD/WorkingPanel/FoodPanel/FishButton");
    ASSERT_NE(fish, nullptr);
    EXPECT_FALSE(fish->interactable);
    game::shared::Resources::fishResource = 1;
    Vitals::foodCount = 0.5f;
    // The button is disabled while there is no fish, and it needs a frame to notice the new stock
    // before click can succeed.
    frames(1);
    ASSERT_TRUE(fish->click());
    EXPECT_EQ(game::shared::Resources::fishResource, 0);
    // A fish adds 0.3 food: 0.5 becomes 0.8.
    EXPECT_NEAR(Vitals::foodCount, 0.8f, 1e-3f);
    EXPECT_EQ(world->audio().plays("eat"), 1);
    // The inventory text is refreshed by the frame, not by the click itself.
    frames(1);
    EXPECT_EQ(object("HUD/TopPanel/Inventory/FishCell/FishResText")->getComponent<cw::Text>()->text, "0");
}

TEST_F(LightPlayerTest, StarvesDiesOnceAndTheScreenShowsIt) {
    untilPlaying();
    // With no food, health drains by 1/80 per second. After 3.9 s about 0.00125 of the 0.05 is
    // left, and the next 0.3 s carries it past zero.
    Vitals::foodCount = 0;
    Vitals::healthCount = 0.05f;
    seconds(3.9); // 0.05 at 1/80 per second lasts 4 s
    EXPECT_GT(Vitals::healthCount, 0.0f);
    seconds(0.3);
    // Death sets health to exactly -2 instead of leaving it just below zero.
    EXPECT_EQ(Vitals::healthCount, -2.0f);
    // If the drain went on after death, 2 s would take off another 0.025, so the unchanged -2 and
    // the single "death" sound show that dying ran once.
    seconds(2);
    EXPECT_EQ(Vitals::healthCount, -2.0f);
    EXPECT_EQ(world->audio().plays("death"), 1);
    EXPECT_TRUE(player->getComponent<cw::Animator>()->getBool("Die"));
    EXPECT_TRUE(object("HUD/TopPanel/HealthWarning")->activeSelf());
    // Health is -2 here, so the bar must draw nothing.
    EXPECT_LE(object("HUD/TopPanel/HealthBar/HealthFill")->getComponent<cw::Image>()->drawnFill(), 0.0f);
}

TEST_F(LightPlayerTest, LevelsUpAndTheLevelNumberFollows) {
    untilPlaying();
    // More than a level needs: the player gains one level and xp returns to 0, so the surplus is
    // dropped and not carried over.
    Vitals::xpCount = 1.3f;
    // Two frames leave room for the level to change first and the number on the screen to follow.
    frames(2);
    EXPECT_EQ(Vitals::playerLVL, 1);
    EXPECT_EQ(Vitals::xpCount, 0.0f);
    EXPECT_EQ(object("HUD/TopPanel/LvlPanel/LvlNumber")->getComponent<cw::Text>()->text, "1");
}

} // namespace
