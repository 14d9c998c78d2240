// physics_broadphase_test.cpp — the step's broadphase finds exactly the pairs a
// test of every pair finds.
//
//   BroadphaseTest.MatchesEveryPairTest   random fields of mixed shapes and sizes
//                                         (tiny to a whole-island zone), bodies
//                                         with child colliders, far-flung ones
//   BroadphaseTest.HugeZoneReachesEveryCorner  a body anywhere in a 300 m trigger
//                                         zone touches it (a zone covering many
//                                         grid cells was once found only near
//                                         its low corner)
#include "engine/physics.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace cw;

struct Touches : Component {
    std::set<std::pair<uint64_t, uint64_t>>* seen = nullptr; // objects of the two colliders
    void onTriggerEnter(Collider& o) override { note(o); }
    void onTriggerStay(Collider& o) override { note(o); }
    void note(Collider& o) {
        uint64_t a = gameObject().id().index, b = o.gameObject().id().index;
        seen->insert({std::min(a, b), std::max(a, b)});
    }
};

struct Field {
    World world;
    std::set<std::pair<uint64_t, uint64_t>> seen;
    std::vector<Collider*> colliders;

    Collider* add(GameObject* o, int shape, float size, bool trigger) {
        Collider* c = nullptr;
        if (shape == 0) {
            auto* b = o->addComponent<BoxCollider>();
            b->setSize({size, size * 0.7f, size * 1.3f});
            c = b;
        } else if (shape == 1) {
            auto* s = o->addComponent<SphereCollider>();
            s->setRadius(size * 0.5f);
            c = s;
        } else {
            auto* k = o->addComponent<CapsuleCollider>();
            k->setRadius(size * 0.3f);
            k->setHeight(size * 1.5f);
            c = k;
        }
        c->isTrigger = trigger;
        colliders.push_back(c);
        return c;
    }

    // Pairs that should report, by the contact rules, tested one by one.
    std::set<std::pair<uint64_t, uint64_t>> expected() const {
        std::set<std::pair<uint64_t, uint64_t>> out;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                Collider* a = colliders[i];
                Collider* b = colliders[j];
                GameObject* ba = a->attachedBody();
                GameObject* bb = b->attachedBody();
                if (!ba && !bb) continue;
                if (ba == bb) continue;
                if (!a->isTrigger && !b->isTrigger) continue;
                if (!overlaps(a->worldShape(), b->worldShape())) continue;
                uint64_t x = a->gameObject().id().index, y = b->gameObject().id().index;
                out.insert({std::min(x, y), std::max(x, y)});
            }
        return out;
    }
};

void build(Field& f, uint32_t seed, int count, float spread) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0, 1);
    for (int i = 0; i < count; ++i) {
        GameObject* o = f.world.create("c" + std::to_string(i));
        o->setLocalPosition({(u(rng) - 0.5f) * spread, u(rng) * 3, (u(rng) - 0.5f) * spread});
        o->setLocalRotation(Quat::euler(u(rng) * 40, u(rng) * 360, u(rng) * 40));
        float pick = u(rng);
        // Mostly small, some zone-sized, a few covering most of the field.
        float size = pick < 0.8f ? 0.2f + u(rng) * 2 : pick < 0.97f ? 4 + u(rng) * 20 : spread * 0.6f;
        int shape = int(u(rng) * 3) % 3;
        bool trigger = u(rng) < 0.6f;
        float kind = u(rng);
        if (kind < 0.6f) { // static
            f.add(o, shape, size, trigger);
        } else if (kind < 0.8f) { // a body
            f.add(o, shape, size, trigger);
            o->addComponent<RigidBody>()->isKinematic = true; // moved by the test only
        } else { // a body whose colliders are its children (its own object hears them too)
            o->addComponent<RigidBody>()->isKinematic = true;
            for (int k = 0; k < 2; ++k) {
                GameObject* child = f.world.create("child", o);
                child->setLocalPosition({u(rng) * 2 - 1, 0.5f, u(rng) * 2 - 1});
                f.add(child, int(u(rng) * 3) % 3, 0.3f + u(rng), u(rng) < 0.7f);
            }
        }
    }
    // A few far-flung ones stretch the grid.
    for (int i = 0; i < 3; ++i) {
        GameObject* o = f.world.create("far");
        o->setLocalPosition({spread * 40 * (i - 1.0f), 0, -spread * 30});
        f.add(o, 1, 1, true);
        o->addComponent<RigidBody>()->isKinematic = true;
    }
    for (Collider* c : f.colliders) c->gameObject().addComponent<Touches>()->seen = &f.seen;
    f.world.forEachObject([&](GameObject& o) { f.world.awakeTree(o); });
}

TEST(BroadphaseTest, MatchesEveryPairTest) {
    struct Case {
        uint32_t seed;
        int count;
        float spread;
    };
    const Case cases[] = {{1, 40, 20}, {2, 300, 60}, {3, 600, 200}, {4, 200, 8}, {5, 500, 400}};
    for (const Case& c : cases) {
        Field f;
        build(f, c.seed, c.count, c.spread);
        f.world.frame(1.0f / 60); // starts the recorders
        f.seen.clear();
        f.world.frame(1.0f / 60);
        std::set<std::pair<uint64_t, uint64_t>> want = f.expected();
        EXPECT_EQ(f.seen, want) << "seed " << c.seed << ": found " << f.seen.size() << " pairs, want "
                                << want.size();
        EXPECT_GT(want.size(), 0u) << "seed " << c.seed << " tests nothing";
    }
}

TEST(BroadphaseTest, HugeZoneReachesEveryCorner) {
    const Vec3 spots[] = {{-140, 0, -140}, {140, 0, 140}, {-140, 0, 140}, {140, 0, -140}, {0, 0, 0}};
    for (Vec3 spot : spots) {
        Field f;
        GameObject* zone = f.world.create("zone");
        auto* box = f.add(zone, 0, 1, true);
        static_cast<BoxCollider*>(box)->setSize({300, 10, 300});
        // Small static clutter sets the grid's cells to a few metres.
        for (int i = 0; i < 50; ++i) {
            GameObject* o = f.world.create("rock");
            o->setLocalPosition({float(i % 10) * 3, 0, float(i / 10) * 3});
            f.add(o, 1, 1, false);
        }
        GameObject* body = f.world.create("walker");
        body->setLocalPosition(spot);
        f.add(body, 1, 0.8f, false);
        body->addComponent<RigidBody>()->isKinematic = true;
        for (Collider* c : f.colliders) c->gameObject().addComponent<Touches>()->seen = &f.seen;
        f.world.forEachObject([&](GameObject& o) { f.world.awakeTree(o); });
        f.world.frame(1.0f / 60);
        f.seen.clear();
        f.world.frame(1.0f / 60);
        EXPECT_TRUE(f.seen.count({zone->id().index, body->id().index}))
            << "a body at " << spot.x << ", " << spot.z << " is not in the zone";
    }
}

} // namespace
