// can_build_test.cpp — the ghost's single overlap flag and its tint.
#include "building/can_build.h"
#include "building_fixture.h"
#include "core/shared_state.h"

#include <gtest/gtest.h>

namespace {

namespace shared = game::shared;

// Tests set solids around the ghost's position, run frames so the overlaps are noticed, then read
// the shared flag and the material's tint together, because the two must agree.
class CanBuildTest : public test::BuildingFixture {
protected:
    // A solid box standing on the ground at (x, z).
    cw::GameObject* solid(const std::string& name, const std::string& tag, float x, float z) {
        cw::GameObject* o = world->create(name);
        o->tag = tag;
        o->setPosition({x, 0, z});
        auto* box = o->addComponent<cw::BoxCollider>();
        box->setSize({1, 2, 1});
        // Half the height of 2, so the box spans y 0 to 2 and its base rests on the ground.
        box->setCenter({0, 1, 0});
        world->awakeTree(*o);
        return o;
    }
    [[nodiscard]] cw::Color tint() const { return find<game::CanBuild>()->material->color; }
};

TEST_F(CanBuildTest, GhostStartsFreeAndTintsTranslucentGreen) {
    // Has to be read before enter, since the ghost's first frame clears the flag.
    EXPECT_TRUE(shared::CanBuild::onTrigger) << "true until the first ghost starts";
    enter("KosterBuild");
    frames(1);
    EXPECT_FALSE(shared::CanBuild::onTrigger);
    EXPECT_EQ(tint(), cw::Color::rgba8(0, 255, 0, 110));
    EXPECT_NEAR(tint().a, 110 / 255.0f, 1e-6f) << "stays see-through";
    EXPECT_EQ(buildings->ghost()->find("Roof")->getComponent<cw::MeshRenderer>()->color, tint())
        << "every part of the ghost shows the material's tint";
}

TEST_F(CanBuildTest, OneFlagForTwoStaticModels) {
    enter("KosterBuild");
    cw::Vec3 at = buildings->ghost()->position();
    // Each box is 1 wide, so the rocks cover 0.3 to 1.3 units either side of the ghost's centre.
    // They don't touch each other, and RockA can leave alone.
    cw::GameObject* a = solid("RockA", "StaticModel", at.x - 0.8f, at.z);
    solid("RockB", "StaticModel", at.x + 0.8f, at.z);
    frames(1);
    EXPECT_TRUE(shared::CanBuild::onTrigger);
    EXPECT_EQ(tint(), cw::Color::rgba8(255, 0, 0, 110));

    a->setPosition({at.x - 30, 0, at.z}); // walk clear of one rock only
    frames(2);
    // RockB still stands in the ghost. The flag is one bool and not a count of overlaps, so a
    // single exit resets it.
    EXPECT_FALSE(shared::CanBuild::onTrigger) << "leaving any static model clears the flag";
    EXPECT_EQ(tint(), cw::Color::rgba8(0, 255, 0, 110));
}

TEST_F(CanBuildTest, OtherTagsNeverBlock) {
    enter("KosterBuild");
    cw::Vec3 at = buildings->ghost()->position();
    // The lower-case "staticmodel" pins down that the tag match is case-sensitive.
    for (const char* tag : {"Untagged", "Player", "staticmodel", "Oboregen"})
        solid(std::string("Thing ") + tag, tag, at.x, at.z);
    frames(2);
    EXPECT_FALSE(shared::CanBuild::onTrigger);
    EXPECT_EQ(tint(), cw::Color::rgba8(0, 255, 0, 110));
}

TEST_F(CanBuildTest, OnlyAStaticModelLeavingClearsTheFlag) {
    enter("KosterBuild");
    cw::Vec3 at = buildings->ghost()->position();
    solid("Rock", "StaticModel", at.x, at.z);
    cw::GameObject* crab = solid("Crab", "Untagged", at.x, at.z);
    frames(1);
    // The rock has to be noticed first, or the crab's exit would have no raised flag to leave
    // alone.
    ASSERT_TRUE(shared::CanBuild::onTrigger);
    crab->setPosition({at.x - 30, 0, at.z});
    frames(2);
    EXPECT_TRUE(shared::CanBuild::onTrigger) << "another tag leaving changes nothing";
    EXPECT_EQ(tint(), cw::Color::rgba8(255, 0, 0, 110));
}

} // namespace
