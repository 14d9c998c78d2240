// building_fixture.h — a small build-mode scene for the building tests.
//
//   BuildingFixture::SetUp     a player body with a build point 4 m ahead, a
//                              Buildings object whose fifteen pairs are a test
//                              ghost and a test building
//   BuildingFixture::enter     runs an entry operation by its registered name
//   BuildingFixture::turnPlayer / countNamed / sameRotation
#pragma once

#include "building/build_catalogue.h"
#include "building/buildings.h"
#include "core/shared_state.h"
#include "support/game_fixture.h"

#include <string>

namespace test {

// Builds a small scene with a player, a build point and a Buildings object, so that build mode can
// be tested without the real models. Every catalogue kind gets the same ghost and building
// template, which lets a test loop over all the kinds and still look objects up by two fixed
// names. Tests start a kind through enter(), may move the build point by turning the player, and
// then confirm or cancel through the buildings pointer.
class BuildingFixture : public GameFixture {
protected:
    void SetUp() override {
        // The base setup comes first, and the templates are added before the scene is loaded
        // because the scene refers to them by name.
        GameFixture::SetUp();
        addTemplate("TestGhost", R"({"root": {"name": "TestGhost", "components": [
            {"type": "CanBuild", "material": "TestGhost"},
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
            {"type": "MeshRenderer", "shape": "box", "size": [2, 2, 2]}],
            "children": [{"name": "Roof", "components": [{"type": "MeshRenderer", "shape": "cone"}]}]}})");
        addTemplate("TestBuilt", R"({"root": {"name": "TestBuilt", "tag": "StaticModel", "components": [
            {"type": "BoxCollider", "size": [2, 2, 2], "center": [0, 1, 0]}]}})");
        std::string pairs;
        for (const game::CatalogueRow& k : game::buildCatalogue()) {
            std::string f(k.pairField);
            // Each piece starts with a comma because it is appended straight after the xp value.
            // The Koster row gives the fields Koster[0] for the ghost and Koster[1] for the
            // building.
            pairs += R"(, ")" + f + R"([0]": "TestGhost", ")" + f + R"([1]": "TestBuilt")";
        }
        loadSceneText(R"({"objects": [
            {"name": "Player", "tag": "Player", "position": [10, 0, -5], "components": [
                {"type": "RigidBody", "useGravity": false},
                {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}],
             "children": [{"name": "TargetPos", "position": [0, 0, 4]}]},
            {"name": "Builder", "components": [
                {"type": "Buildings", "TargetPos": "TargetPos", "xp": 0.25)" + pairs + R"(}]}
            ]})");
        buildings = find<game::Buildings>();
        ASSERT_NE(buildings, nullptr);
        frames(1);
    }

    // Goes through the type registry, as a named button action would, so a misspelt or
    // unregistered operation fails the test here.
    void enter(std::string_view entry) {
        const cw::TypeInfo* t = cw::Registry::global().find("Buildings");
        ASSERT_NE(t, nullptr);
        const cw::ActionInfo* a = t->action(entry);
        ASSERT_NE(a, nullptr) << "no entry operation " << entry;
        a->invoke(*buildings);
    }

    // The build point is a child 4 m ahead of the player, so a turn moves it as well as rotating
    // it: 90 degrees takes it from (10, 0, -1) to (14, 0, -5).
    void turnPlayer(float yawDegrees) { object("Player")->rotate({0, 1, 0}, yawDegrees); }

    [[nodiscard]] int countNamed(const std::string& name) const {
        int n = 0;
        world->forEachObject([&](cw::GameObject& o) { n += o.name == name ? 1 : 0; });
        return n;
    }

    [[nodiscard]] static bool sameRotation(cw::Quat a, cw::Quat b) {
        // For unit quaternions the dot product is the cosine of half the angle between them. The
        // absolute value is needed because q and -q are the same rotation; the limit allows a
        // difference of about half a degree.
        float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        return std::abs(d) > 1 - 1e-5f;
    }

    game::Buildings* buildings = nullptr;
};

} // namespace test
