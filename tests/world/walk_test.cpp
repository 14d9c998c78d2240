// walk_test.cpp — the castaway walked with the on-screen joystick over the
// shipped island: from the landing straight at a boulder and past it, on to
// the nearest tree and back to the landing; straight at a bush, a boulder, the bed
// and the workbench, which stop the castaway at their sides.
//
//   WalkFixture::turnTo / walkFor / walkTo   joystick driving, frame by frame
//   WalkFixture::checkFooting                         every frame: on the ground and
//                                                     inside no solid collider
//
// The joystick turns the castaway on the spot (64 degrees a second pushed
// fully sideways) and walks it along its facing, so the walk is steered the
// way a player steers it: turn, then push up.
#include "core/shared_state.h"
#include "gathering/tree_res.h"
#include "gathering/tree_resource.h"
#include "engine/physics.h"
#include "engine/render_build.h"
#include "support/game_fixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

float flat(cw::Vec3 a, cw::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// How far the point `p` stands, across the ground, from the nearest of `meshes`
/// (boxes as boxes, round shapes as the ellipses they stand on); below 0 inside.
float gapTo(const std::vector<cw::DrawInstance>& meshes, cw::Vec3 p) {
    float gap = std::numeric_limits<float>::infinity();
    for (const cw::DrawInstance& d : meshes) {
        const float* m = d.model;
        // Flat things and props lying down (a hammer on the workbench) are not what one walks into.
        if (d.shape == cw::Shape::Plane || std::hypot(m[4], m[6]) > std::fabs(m[5])) continue;
        const cw::Vec3 cx{m[0], 0, m[2]}, cz{m[8], 0, m[10]}, at{p.x - m[12], 0, p.z - m[14]};
        const float sx = std::max(cx.length(), 1e-4f), sz = std::max(cz.length(), 1e-4f);
        const float lx = cw::dot(at, cx) / (sx * sx), lz = cw::dot(at, cz) / (sz * sz); // unit mesh, -0.5..0.5
        float g = 0;
        if (d.shape == cw::Shape::Box) {
            const float ex = std::max(std::fabs(lx) - 0.5f, 0.0f) * sx, ez = std::max(std::fabs(lz) - 0.5f, 0.0f) * sz;
            g = (ex > 0 || ez > 0) ? std::hypot(ex, ez) : -std::min((0.5f - std::fabs(lx)) * sx, (0.5f - std::fabs(lz)) * sz);
        } else {
            g = (2 * std::hypot(lx, lz) - 1) * 0.5f * std::min(sx, sz);
        }
        gap = std::min(gap, g);
    }
    return gap;
}

class WalkFixture : public test::GameFixture {
protected:
    // The joystick moves the castaway after the physics step has pushed it out,
    // so at the end of a frame it may stand one step (5 m/s for 1/60 s) deep.
    static constexpr float kOneStep = 5.0f / 60 + 0.01f;

    void SetUp() override {
        GameFixture::SetUp();
        // A first visit: the opening keeps the castaway hidden for 11.12 s.
        player = playOnIsland();
        ASSERT_NE(player, nullptr);
        frames(1);
        body = player->getComponent<cw::CapsuleCollider>();
        ASSERT_NE(body, nullptr);
        start = player->position();
        // Every solid collider that stands still: rocks, trunks, huts, the wreck.
        world->forEachObject([&](cw::GameObject& o) {
            for (auto& c : o.components())
                if (auto* col = dynamic_cast<cw::Collider*>(c.get()); col && !col->isTrigger && !col->attachedBody())
                    solids.push_back(col);
        });
        ASSERT_FALSE(solids.empty());
    }

    [[nodiscard]] float yawTo(cw::Vec3 target) const {
        cw::Vec3 p = player->position();
        return std::atan2(target.x - p.x, target.z - p.z) * 57.2957795f;
    }

    /// Pushes the stick sideways for as many frames as the turn needs.
    void turnTo(cw::Vec3 target) {
        float delta = yawTo(target) - player->eulerAngles().y;
        while (delta > 180) delta -= 360;
        while (delta < -180) delta += 360;
        const float perFrame = 0.8f * 80.0f / 60.0f;
        int n = int(std::lround(std::fabs(delta) / perFrame));
        world->input().joystickH = delta > 0 ? 0.9f : -0.9f;
        for (int i = 0; i < n; ++i) step();
        world->input().joystickH = 0;
        step();
    }

    /// Pushes the stick up for `seconds`, calling `each` after every frame.
    template <class F> void walkFor(float seconds, F each) {
        world->input().joystickV = 1;
        for (int n = 0; n < int(seconds * 60); ++n) {
            step();
            each();
        }
        world->input().joystickV = 0;
        step();
    }

    /// Pushes the stick up until the castaway is as near the target as it gets.
    void walkTo(cw::Vec3 target, float maxSeconds) {
        world->input().joystickV = 1;
        float best = flat(player->position(), target);
        for (int n = 0; n < int(maxSeconds * 60); ++n) {
            step();
            float d = flat(player->position(), target);
            if (d > best) break;
            best = d;
        }
        world->input().joystickV = 0;
        step();
    }

    void step() {
        frames(1);
        checkFooting();
    }

    /// The castaway stands on the terrain, and its capsule is inside no solid collider.
    void checkFooting() {
        ++checked;
        cw::Vec3 p = player->position();
        float ground = world->physics().groundHeight(p.x, p.z);
        if (p.y < ground - 0.02f || p.y > ground + 0.25f) {
            ADD_FAILURE() << "frame " << checked << ": at (" << p.x << ", " << p.z << ") the feet are at " << p.y
                          << ", the ground at " << ground;
        }
        cw::WorldShape me = body->worldShape();
        for (cw::Collider* s : solids) {
            if (!s->enabled || !s->gameObject().activeInHierarchy()) continue;
            cw::Vec3 out = cw::pushOut(me, s->worldShape());
            if (out.length() > kOneStep)
                ADD_FAILURE() << "frame " << checked << ": the castaway is " << out.length() << " m inside "
                              << s->gameObject().name;
        }
    }

    template <class T> void nearestOf(cw::GameObject*& best, float& bestD) const {
        for (T* c : world->findAll<T>())
            if (float d = flat(c->gameObject().position(), start); d < bestD) {
                bestD = d;
                best = &c->gameObject();
            }
    }

    cw::GameObject* player = nullptr;
    cw::CapsuleCollider* body = nullptr;
    cw::Vec3 start;
    std::vector<cw::Collider*> solids;
    int checked = 0;
};

TEST_F(WalkFixture, FromTheLandingPastABoulderToATreeAndBackStaysOnTheGroundAndOutOfSolids) {
    cw::GameObject* rock = object("LandingRock");
    ASSERT_NE(rock, nullptr);
    cw::GameObject* tree = nullptr;
    float treeD = std::numeric_limits<float>::infinity();
    nearestOf<game::TreeRes>(tree, treeD);
    nearestOf<game::TreeResource>(tree, treeD);
    ASSERT_NE(tree, nullptr);
    SCOPED_TRACE("tree " + tree->name);
    // The boulder is as solid as its collider is wide, whatever size the scene gives it.
    const cw::SphereCollider* stone = rock->getComponentInChildren<cw::SphereCollider>();
    ASSERT_NE(stone, nullptr);
    const float rockReach = stone->radius() * rock->localScale().x + body->radius();

    // Straight at the boulder and on: it pushes the castaway round it, never into it.
    turnTo(rock->position());
    float nearest = std::numeric_limits<float>::infinity();
    walkFor((flat(player->position(), rock->position()) + 4) / 5, [&] {
        nearest = std::min(nearest, flat(player->position(), rock->position()));
    });
    EXPECT_GT(nearest, rockReach - kOneStep) << "never inside the boulder";
    EXPECT_LT(nearest, rockReach + 0.2f) << "the boulder was in the way";
    EXPECT_GT(flat(player->position(), start), flat(rock->position(), start)) << "and the walk went on past it";

    // To the tree: up to its trunk.
    turnTo(tree->position());
    walkTo(tree->position(), 12);
    EXPECT_LT(flat(player->position(), tree->position()), 0.5f + body->radius() + 0.2f)
        << "stands at the trunk";
    EXPECT_GT(flat(player->position(), tree->position()), 0.5f + body->radius() - kOneStep)
        << "not in it";
    EXPECT_GE(game::shared::PlayerController::healthCount, 0.999f) << "nothing on the way hurt the castaway";

    // And back to where the castaway landed.
    turnTo(start);
    walkTo(start, 12);
    EXPECT_LT(flat(player->position(), start), 0.2f);
    EXPECT_NEAR(player->position().y, world->physics().groundHeight(start.x, start.z), 0.05f);
    EXPECT_GT(checked, 300) << "the walk was checked frame by frame";
}

TEST_F(WalkFixture, BushesBouldersTheBedAndTheWorkbenchStopTheCastawayAtTheirSides) {
    // Scenery stands on its own: "Bush3", "BeachRock1", "SleepingPlace".
    const auto nearestNamed = [&](const std::string& kind) {
        cw::GameObject* best = nullptr;
        float bestD = std::numeric_limits<float>::infinity();
        world->forEachObject([&](cw::GameObject& o) {
            std::string stem = o.name;
            while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
            const bool named = stem == kind || (kind == "Rock" && stem.size() > 4 && stem.ends_with("Rock"));
            if (named && !o.parent() && flat(o.position(), start) < bestD) bestD = flat(o.position(), start), best = &o;
        });
        return best;
    };
    struct Case {
        const char* name;
        bool alongItsLength; // walk in along the object's own forward axis, else along x
    } cases[] = {{"Bush", false}, {"Rock", false}, {"SleepingPlace", true}, {"Workbench", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cw::GameObject* thing = nearestNamed(c.name);
        ASSERT_NE(thing, nullptr);
        // The thing as drawn, and the castaway's way straight at its middle.
        std::vector<cw::DrawInstance> meshes;
        cw::appendMeshes(*thing, meshes, false);
        ASSERT_FALSE(meshes.empty());
        cw::Vec3 centre;
        for (const cw::DrawInstance& d : meshes) centre = centre + cw::Vec3{d.model[12], 0, d.model[14]};
        centre = centre * (1.0f / static_cast<float>(meshes.size()));
        cw::Vec3 dir = c.alongItsLength ? thing->forward() : cw::Vec3{1, 0, 0};
        dir = cw::Vec3{dir.x, 0, dir.z}.normalized();
        const cw::Vec3 from = centre - dir * 5;
        player->setPosition({from.x, world->physics().groundHeight(from.x, from.z) + 0.05f, from.z});
        player->setRotation(cw::Quat::euler(0, cw::yawOf(dir), 0));
        if (auto* rb = player->getComponent<cw::RigidBody>()) rb->velocity = {};
        step();
        float nearest = std::numeric_limits<float>::infinity();
        walkFor(1.6f, [&] { nearest = std::min(nearest, gapTo(meshes, player->position())); });
        // The castaway (its capsule is 0.4 m round, its body a little less) stays out
        // of what is drawn, and what stops it is what the player sees.
        EXPECT_GT(nearest, 0.15f) << "walked into it";
        EXPECT_LT(nearest, 0.6f) << "stopped by something unseen";
    }
}

} // namespace
