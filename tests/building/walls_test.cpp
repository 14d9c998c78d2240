// walls_test.cpp — a gate opens for the player only.
#include "building/walls.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>

namespace {

// A gate at the origin with a player and a native waiting 20 units away on opposite sides. Both
// have the same body and capsule, so the tag is what sets them apart for the gate.
class WallsTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The trigger is 4 wide and centred on x 0, so it spans x -2 to 2; with a capsule radius
        // of 0.4, x 0 is well inside and 20 or -20 well outside. The pose clip turns the door 95
        // degrees about y while "open" is set.
        loadSceneText(R"({"objects": [
            {"name": "Gate", "position": [0, 0, 0], "components": [
                {"type": "Walls"},
                {"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 4], "center": [0, 1.5, 0]},
                {"type": "Animator", "clips": [{"kind": "pose", "param": "open", "target": "Door",
                    "axis": [0, 1, 0], "angle": 95, "period": 0.5}]}],
             "children": [{"name": "Door", "tag": "StaticModel"}]},
            {"name": "Player", "tag": "Player", "position": [20, 0, 0], "components": [
                {"type": "RigidBody", "useGravity": false},
                {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]},
            {"name": "Native", "tag": "Oboregen", "position": [-20, 0, 0], "components": [
                {"type": "RigidBody", "useGravity": false},
                {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]}
        ]})");
        frames(1);
        gate = object("Gate")->getComponent<cw::Animator>();
    }
    // Jumps straight to x and runs one frame, so the trigger's enter or exit has been handled
    // before the caller checks the animator.
    void place(const char* who, float x) {
        object(who)->setPosition({x, 0, 0});
        frames(1);
    }
    cw::Animator* gate = nullptr;
};

TEST_F(WallsTest, TakesTheAnimatorOfItsOwnObject) {
    EXPECT_EQ(find<game::Walls>()->animator.get(), gate);
}

TEST_F(WallsTest, NativeIsIgnored) {
    place("Native", 0);
    EXPECT_FALSE(gate->getBool("open"));
    // hasParam is stricter than getBool: it shows the parameter was never written, not merely that
    // it reads false.
    EXPECT_FALSE(gate->hasParam("open"));
    place("Native", -20);
    EXPECT_FALSE(gate->hasParam("close"));
}

TEST_F(WallsTest, PlayerOpensAndClosesEveryTime) {
    // The second round would catch an "open" or "close" left set from the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        place("Player", 0);
        EXPECT_TRUE(gate->getBool("open"));
        EXPECT_FALSE(gate->getBool("close"));
        place("Player", 20);
        EXPECT_TRUE(gate->getBool("close"));
        EXPECT_FALSE(gate->getBool("open"));
    }
    // A native passing while the player is inside changes nothing either.
    place("Player", 0);
    place("Native", 0);
    place("Native", -20);
    EXPECT_TRUE(gate->getBool("open"));
    EXPECT_FALSE(gate->getBool("close"));
}

TEST_F(WallsTest, DoorSwingsOpenAndBack) {
    cw::GameObject* door = object("Gate/Door");
    place("Player", 0);
    // Twice the clip's 0.5 s period, so the door has come to rest.
    seconds(1);
    EXPECT_NEAR(door->eulerAngles().y, 95, 0.5f);
    place("Player", 20);
    seconds(1);
    // A w near 1 or -1 both mean no rotation, hence abs. The tolerance allows about half a degree.
    EXPECT_GT(std::abs(door->localRotation().w), 1 - 1e-5f) << "back to its closed pose";
}

} // namespace
