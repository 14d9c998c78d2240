// walk_test.cpp — the castaway walked with the on-screen joystick over the
// shipped island: from the landing straight at a boulder and past it, on to
// the nearest tree and back to the landing.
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
#include "platform/physics.h"
#include "support/game_fixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

float flat(cw::Vec3 a, cw::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class WalkFixture : public test::GameFixture {
protected:
    // The joystick moves the castaway after the physics step has pushed it out,
    // so at the end of a frame it may stand one step (5 m/s for 1/60 s) deep.
    static constexpr float kOneStep = 5.0f / 60 + 0.01f;

    void SetUp() override {
        GameFixture::SetUp();
        loadScene("Light");
        player = object("Player");
        // A first visit: the opening keeps the castaway hidden for 11.12 s.
        untilActive(player);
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
    const float rockReach = stone->radius * rock->localScale.x + body->radius;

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
    EXPECT_LT(flat(player->position(), tree->position()), 0.5f + body->radius + 0.2f) << "stands at the trunk";
    EXPECT_GT(flat(player->position(), tree->position()), 0.5f + body->radius - kOneStep) << "not in it";
    EXPECT_GE(game::shared::PlayerController::healthCount, 0.999f) << "nothing on the way hurt the castaway";

    // And back to where the castaway landed.
    turnTo(start);
    walkTo(start, 12);
    EXPECT_LT(flat(player->position(), start), 0.2f);
    EXPECT_NEAR(player->position().y, world->physics().groundHeight(start.x, start.z), 0.05f);
    EXPECT_GT(checked, 300) << "the walk was checked frame by frame";
}

} // namespace
