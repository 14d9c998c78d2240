// animator_test.cpp — parameters and the clips that move children.
#include "engine/animator.h"
#include "engine/world.h"

#include <gtest/gtest.h>

namespace {

using namespace cw;

TEST(Animator, BoolsTriggersAndTheirValues) {
    World world;
    auto* a = world.create("a")->addComponent<Animator>();
    a->setBool("run", true);
    a->setTrigger("Take");
    a->setTrigger("Take");
    EXPECT_TRUE(a->getBool("run"));
    EXPECT_EQ(a->paramValue("run"), 1);
    EXPECT_EQ(a->paramValue("Take"), 2) << "a trigger reads as how often it fired";
    // Reading a name that was never set must give 0 and not fail, since a clip may name a
    // parameter nobody has set yet.
    EXPECT_EQ(a->paramValue("missing"), 0);
}

TEST(Animator, SwingMovesTheChildWhileHeldAndFinishesTheSwing) {
    World world;
    GameObject* root = world.create("root");
    GameObject* pivot = world.create("pivot", root);
    auto* a = root->addComponent<Animator>();
    AnimClip clip;
    clip.kind = AnimClip::Kind::Swing;
    clip.param = "attack";
    clip.target = "pivot";
    clip.angle = 90;
    clip.period = 0.5f;
    a->clips.push_back(clip);
    // This frame runs before "attack" has been set at all, so the clip has to treat a missing
    // parameter as rest. A w of 1 is the identity rotation.
    world.frame(1.0f / 60);
    EXPECT_NEAR(pivot->localRotation().w, 1, 1e-6) << "at rest";
    a->setBool("attack", true);
    for (int i = 0; i < 15; ++i) world.frame(1.0f / 60); // half a swing: fully out
    // The clip leaves its axis unset, so this also pins the default swing to the x axis.
    EXPECT_NEAR(pivot->eulerAngles().x, 90, 1.0);
    a->setBool("attack", false);
    // The bool falls at 0.25 s of a 0.5 s swing. The way back needs 15 more frames; 20 leave five
    // to spare, in which no second swing may start.
    for (int i = 0; i < 20; ++i) world.frame(1.0f / 60);
    EXPECT_NEAR(pivot->localRotation().w, 1, 1e-4) << "the swing finished and came back";
}

// A pose a trigger "open" latches and "close" lets go.
AnimClip doorPose() {
    // The caller adds the movement (an axis and angle, or an offset) and the period. No target is
    // set, and the tests expect the object carrying the Animator to move.
    AnimClip clip;
    clip.kind = AnimClip::Kind::Pose;
    clip.param = "open";
    clip.resetParam = "close";
    return clip;
}

// A clip remembers where its parameters are once found: ones that come into
// being after others, frames later, are still heard, and others' are not taken.
TEST(Animator, ParametersMadeLaterAreFoundAmongTheOthers) {
    World world;
    GameObject* door = world.create("door");
    auto* a = door->addComponent<Animator>();
    AnimClip clip = doorPose();
    clip.axis = {0, 1, 0};
    clip.angle = 90;
    clip.period = 0.1f;
    a->clips.push_back(clip);
    world.frame(1.0f / 60);
    a->setBool("openWide", true); // a name that starts like the clip's
    a->setTrigger("closed");
    // A period of 0.1 s is 6 frames, so 12 would show the door fully open if "openWide" were taken
    // for "open".
    for (int i = 0; i < 12; ++i) world.frame(1.0f / 60);
    EXPECT_NEAR(door->localRotation().w, 1, 1e-6) << "no parameter of its own yet";
    a->setTrigger("open");
    for (int i = 0; i < 12; ++i) world.frame(1.0f / 60);
    EXPECT_NEAR(door->eulerAngles().y, 90, 1.0) << "opened by a parameter made last";
    a->setTrigger("close");
    for (int i = 0; i < 12; ++i) world.frame(1.0f / 60);
    EXPECT_NEAR(door->localRotation().w, 1, 1e-4) << "closed by a reset made after it";
}

TEST(Animator, PoseLatchesOnATriggerUntilItsResetTrigger) {
    World world;
    GameObject* door = world.create("door");
    auto* a = door->addComponent<Animator>();
    AnimClip clip = doorPose();
    clip.offset = {0, 3, 0};
    clip.period = 0.5f;
    a->clips.push_back(clip);
    world.frame(1.0f / 60);
    a->setTrigger("open");
    // The 0.5 s move takes 30 frames. The other 30 pass with no new trigger, so a pose that did
    // not latch would have time to fall back.
    for (int i = 0; i < 60; ++i) world.frame(1.0f / 60);
    EXPECT_NEAR(door->localPosition().y, 3, 1e-4);
    a->setTrigger("close");
    for (int i = 0; i < 60; ++i) world.frame(1.0f / 60);
    EXPECT_NEAR(door->localPosition().y, 0, 1e-4);
}

} // namespace

namespace {

TEST(Animator, ClipsOnOneTargetCombineAndIdleOnesLeaveItAlone) {
    cw::World world;
    cw::GameObject* root = world.create("root");
    cw::GameObject* pivot = world.create("pivot", root);
    auto* a = root->addComponent<cw::Animator>();
    for (const char* param : {"woodAttack", "attack"}) {
        cw::AnimClip clip;
        clip.kind = cw::AnimClip::Kind::Swing;
        clip.param = param;
        clip.target = "pivot";
        clip.angle = 90;
        clip.period = 0.5f;
        a->clips.push_back(clip);
    }
    world.frame(1.0f / 60);
    a->setBool("woodAttack", true); // the first clip; the idle one after it must not undo it
    for (int i = 0; i < 15; ++i) world.frame(1.0f / 60);
    // After 15 frames, half of the 0.5 s swing, the first clip stands at its full 90 degrees and
    // the idle one must add nothing.
    EXPECT_NEAR(pivot->eulerAngles().x, 90, 1.0);
}

} // namespace
