// my_joystick_test.cpp — tank-style movement: turn factors, walking speeds by
// energy, the run animation and the single/double precision thresholds.
#include "core/my_joystick.h"
#include "core/shared_state.h"
#include "engine/animator.h"
#include "support/game_fixture.h"

#include <cmath>

namespace {

using Vitals = game::shared::PlayerController;

class MyJoystickTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The player faces +x (yaw 90), so walking shows up along x.
        loadSceneText(R"({"objects": [
            {"name": "Player", "rotation": [0, 90, 0], "components": [
                {"type": "Animator"},
                {"type": "MyJoystick", "Player": "Player", "fixedJoystick": "Hud/Stick"}]},
            {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
                {"name": "Stick", "components": [{"type": "RectTransform"}, {"type": "Joystick"}]}]}
        ]})");
        player = object("Player");
        stick = player->getComponent<game::MyJoystick>();
    }
    /// Holds the stick at (h, v) for one second and returns the yaw change
    /// (degrees, positive to the right) and the distance walked along the start facing.
    struct Motion {
        float turned, walked;
        bool run;
    };
    Motion hold(float h, float v, float energy) {
        player->setPosition({0, 0, 0});
        player->setRotation(cw::Quat::euler(0, 90, 0));
        Vitals::energyCount = energy;
        world->input().joystickH = h;
        world->input().joystickV = v;
        seconds(1);
        float yaw = player->eulerAngles().y - 90;
        if (yaw > 180) yaw -= 360;
        if (yaw < -180) yaw += 360;
        bool run = player->getComponent<cw::Animator>()->getBool("run");
        world->input().joystickH = world->input().joystickV = 0;
        return {yaw, player->position().x, run};
    }

    cw::GameObject* player = nullptr;
    game::MyJoystick* stick = nullptr;
};

TEST_F(MyJoystickTest, TurnFactorTable) {
    struct Case {
        float hor, energy;
        float degreesPerSecond;
    } cases[] = {
        {0.59f, 1, 24},   {0.6f, 1, 0},     {0.61f, 1, 64},   {-0.59f, 1, -24}, {-0.6f, 1, 0},
        {-0.61f, 1, -64}, {0.31f, 1, 24},   {0.29f, 1, 0},    {-0.31f, 1, -24}, {-0.29f, 1, 0},
        // 0.3f widened to double is a hair above 0.3, so it already turns.
        {0.3f, 1, 24},    {-0.3f, 1, -24},  {0.9f, 1, 64},    {1, 1, 64},       {-1, 1, -64},
        {0, 1, 0},
        // Exhausted: the same factors of 50 degrees per second.
        {0.5f, 0.05f, 15}, {0.9f, 0.05f, 40}, {-0.5f, 0.05f, -15}, {-0.9f, 0.05f, -40},
        {0.9f, 0.06f, 64},
    };
    for (const Case& c : cases) {
        Motion m = hold(c.hor, 0, c.energy);
        EXPECT_NEAR(m.turned, c.degreesPerSecond, 0.05f) << "hor " << c.hor << " energy " << c.energy;
        EXPECT_NEAR(m.walked, 0, 1e-5f) << "turning never moves: hor " << c.hor;
        EXPECT_FALSE(m.run) << "hor " << c.hor;
    }
}

TEST_F(MyJoystickTest, WalkingSpeedsAndTheRunAnimation) {
    struct Case {
        float vert, energy;
        float metresPerSecond;
    } cases[] = {
        {1, 1, 5},        {-1, 1, -5},      {0.5f, 1, 5},      {0.21f, 1, 5},
        {0.15f, 1, 0},    {-0.15f, 1, 0},   {0, 1, 0},
        // 0.2f widened to double is just above 0.2: it walks.
        {0.2f, 1, 5},     {-0.2f, 1, -5},
        {1, 0.05f, 3},    {-1, 0.05f, -3},  {1, 0.06f, 5},     {1, 0, 3},
    };
    for (const Case& c : cases) {
        Motion m = hold(0, c.vert, c.energy);
        EXPECT_NEAR(m.walked, c.metresPerSecond, 1e-3f) << "vert " << c.vert << " energy " << c.energy;
        EXPECT_EQ(m.run, c.metresPerSecond != 0) << "vert " << c.vert;
        EXPECT_NEAR(m.turned, 0, 1e-3f) << "vert " << c.vert;
    }
}

TEST_F(MyJoystickTest, WalkingAndTurningCombine) {
    Motion m = hold(0.9f, 1, 1);
    EXPECT_NEAR(m.turned, 64, 0.05f);
    EXPECT_TRUE(m.run);
    // Forward along a facing that swung from +x towards -z: a curve right.
    cw::Vec3 p = player->position();
    EXPECT_GT(p.x, 4.0f);
    EXPECT_LT(p.z, -1.0f);
    // 5 m of arc through 64 degrees: a chord of 2 r sin(32 degrees), r = 5 / 1.117.
    const float turn = 64 * 3.14159265f / 180;
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 2 * (5 / turn) * std::sin(turn / 2), 0.02f);
}

TEST_F(MyJoystickTest, FirstFrameOverwritesTheConstructionSpeeds) {
    EXPECT_EQ(stick->speed, 20);
    EXPECT_EQ(stick->rotateSpeed, 80);
    world->input().joystickV = 1;
    frames(1);
    EXPECT_EQ(stick->speed, 5);
    EXPECT_EQ(stick->rotateSpeed, 80);
    EXPECT_NEAR(player->position().x, 5.0f / 60, 1e-5f) << "never 20 units per second";
    EXPECT_EQ(stick->vert, 1.0f);
}

} // namespace
