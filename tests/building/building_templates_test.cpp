// building_templates_test.cpp — the fifteen ghost / building template pairs.
//
// Each kind's ghost and finished building are cloned as build mode clones them
// (the kind's start rotation, then a turn of the player), and checked for what
// the rest of the game relies on: the model stands upright whatever the start
// rotation, the ghost checks overlaps and records nothing, the building blocks
// placement, records its kind, and shelters and gates carry their parts.
#include "building/build_catalogue.h"
#include "building/can_build.h"
#include "building/walls.h"
#include "flow/sleep_save.h"
#include "persistence/building_record.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using game::BuildKind;
using game::StartRotation;

// Clones the game's own ghost and building templates into an empty scene and inspects the
// resulting object trees. Both tests loop over the catalogue, derive the template name from the
// stored kind, clone it with cloneAsPlaced() and then search the tree with walk(), all() and
// trigger(). A new kind in the catalogue is therefore checked without further code, unless it is a
// shelter or a gate, which must also be listed in the helper functions below.
class BuildingTemplatesTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadSceneText(R"({"objects": []})");
    }

    cw::GameObject* cloneAsPlaced(const std::string& name, const game::CatalogueRow& row,
                                  float playerTurn) {
        std::string err;
        const cw::TemplateAsset* t = assets->templ(name, &err);
        // The ASSERT macros need a function that returns void, so a missing template is reported
        // with EXPECT and handed on as null; the callers stop on that null.
        EXPECT_NE(t, nullptr) << err;
        if (!t) return nullptr;
        // Kinds without a fixed rotation start from identity here, including those that take the
        // build point's rotation in the game, since the turn applied below stands in for it.
        cw::Quat start = row.rotation == StartRotation::Fixed ? cw::Quat::euler(row.fixedEuler)
                                                              : cw::Quat::identity();
        // The order matters: the start rotation is applied first and the turn second, about the
        // world's vertical. Swapped, a piece tipped by -90 degrees about x would turn about its
        // own tilted axis.
        cw::Quat placed = cw::Quat::euler(0, playerTurn, 0) * start;
        return world->clone(cw::TemplateRef(t), {3, 0, 7}, placed);
    }

    // Visits the parent before its children, depth first, and skips child ids that no longer
    // resolve to an object.
    static void walk(cw::GameObject& o, const std::function<void(cw::GameObject&)>& fn) {
        fn(o);
        for (cw::ObjectId id : o.children())
            if (cw::GameObject* c = o.world().get(id)) walk(*c, fn);
    }
    template <class T> static std::vector<T*> all(cw::GameObject& root) {
        std::vector<T*> out;
        walk(root, [&](cw::GameObject& o) {
            for (auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        });
        return out;
    }
    // Looks at this object alone and not at its children, so a caller can demand that the trigger
    // sits beside the component that needs it.
    static cw::Collider* trigger(cw::GameObject& o) {
        for (auto& c : o.components())
            if (auto* col = dynamic_cast<cw::Collider*>(c.get()); col && col->isTrigger) return col;
        return nullptr;
    }
    // Compares the world rotation of the first object named Model with the bare player turn, so
    // the model has to cancel the root's start rotation. A root at -90 degrees about x needs a
    // model turned +90 degrees back. A tree without a Model counts as not upright.
    static bool upright(cw::GameObject& root, float turn) {
        cw::GameObject* model = nullptr;
        walk(root, [&](cw::GameObject& o) {
            if (!model && o.name == "Model") model = &o;
        });
        if (!model) return false;
        cw::Quat want = cw::Quat::euler(0, turn, 0), got = model->rotation();
        float d = want.x * got.x + want.y * got.y + want.z * got.z + want.w * got.w;
        // The absolute value accepts q and -q alike, and the limit allows roughly 1.6 degrees of
        // error.
        return std::abs(d) > 1 - 1e-4f;
    }
};

// The kinds whose finished building must carry exactly one SleepSave; for all the others the test
// demands none.
bool isShelter(BuildKind k) {
    return k == BuildKind::House1 || k == BuildKind::House2 || k == BuildKind::House3 ||
           k == BuildKind::House4;
}
bool isGate(BuildKind k) { return k == BuildKind::WoodWall2 || k == BuildKind::BigWoodWall2; }

TEST_F(BuildingTemplatesTest, GhostsCheckOverlapsAndRecordNothing) {
    for (const game::CatalogueRow& row : game::buildCatalogue()) {
        std::string name = std::string(row.stored().kind) + "Ghost";
        SCOPED_TRACE(name);
        cw::GameObject* ghost = cloneAsPlaced(name, row, 37);
        ASSERT_NE(ghost, nullptr);
        EXPECT_TRUE(upright(*ghost, 37)) << "the model stands upright, turned with the player";
        auto checks = all<game::CanBuild>(*ghost);
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_NE(trigger(checks[0]->gameObject()), nullptr)
            << "its own trigger volume tells it what it touches";
        EXPECT_TRUE(checks[0]->material) << "the material to tint";
        EXPECT_TRUE(all<game::BuildingRecord>(*ghost).empty()) << "a ghost must not record a place";
        EXPECT_TRUE(all<game::SleepSave>(*ghost).empty());
        EXPECT_TRUE(all<game::Walls>(*ghost).empty());
        // CanBuild reacts to objects tagged StaticModel, so no part of a ghost may carry that tag,
        // or the ghost itself could count as an obstacle.
        walk(*ghost, [](cw::GameObject& o) { EXPECT_NE(o.tag, "StaticModel") << o.name; });
    }
}

TEST_F(BuildingTemplatesTest, FinishedBuildingsBlockPlacementAndRecordTheirKind) {
    for (const game::CatalogueRow& row : game::buildCatalogue()) {
        std::string name(row.stored().kind);
        SCOPED_TRACE(name);
        cw::GameObject* b = cloneAsPlaced(name, row, -64);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(upright(*b, -64));
        EXPECT_TRUE(all<game::CanBuild>(*b).empty());

        auto* rec = b->getComponent<game::BuildingRecord>();
        ASSERT_NE(rec, nullptr) << "the recording component sits on the root, whose place it records";
        EXPECT_EQ(rec->kind().id, row.kind);
        // Together with the lookup on the root, a total of one rules out a second record on a
        // child, which would store the same building twice.
        EXPECT_EQ(all<game::BuildingRecord>(*b).size(), 1u);

        // The overlap check goes by tag, so each solid collider must sit on a StaticModel object
        // to block later placements. Trigger volumes are exempt, and the count makes sure the loop
        // did not pass merely because there was nothing solid.
        int solids = 0;
        walk(*b, [&](cw::GameObject& o) {
            for (auto& c : o.components())
                if (auto* col = dynamic_cast<cw::Collider*>(c.get()); col && !col->isTrigger) {
                    EXPECT_EQ(o.tag, "StaticModel") << o.name;
                    ++solids;
                }
        });
        EXPECT_GT(solids, 0);

        auto sleep = all<game::SleepSave>(*b);
        EXPECT_EQ(sleep.size(), isShelter(row.kind) ? 1u : 0u);
        for (auto* s : sleep) EXPECT_NE(trigger(s->gameObject()), nullptr);

        auto gates = all<game::Walls>(*b);
        EXPECT_EQ(gates.size(), isGate(row.kind) ? 1u : 0u);
        for (auto* g : gates) {
            cw::GameObject& o = g->gameObject();
            EXPECT_NE(trigger(o), nullptr);
            auto* anim = o.getComponent<cw::Animator>();
            ASSERT_NE(anim, nullptr);
            ASSERT_FALSE(anim->clips.empty());
            // Each clip must be driven by the open parameter, and its target must be found from
            // the gate object, or the animation would have no part to move.
            for (const cw::AnimClip& c : anim->clips) {
                EXPECT_EQ(c.param, "open");
                EXPECT_NE(o.find(c.target), nullptr) << c.target;
            }
        }
    }
}

} // namespace
