// ground_memo_test.cpp — remembered heights are the terrain's own, bit for bit,
// before and after any part of the terrain changes.
#include "engine/ground_memo.h"

#include "engine/world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace {

using namespace cw;

// Compares bytes because == calls 0 and -0 equal, and calls a NaN unequal to itself.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(GroundMemo, AnswersAsTheTerrainDoesWhateverChanges) {
    World world;
    auto* t = world.create("Island")->addComponent<Terrain>();
    t->hills.push_back({30, 10, 25, 6});
    t->lakes.push_back({-40, 20, 15, 3});
    world.awakeTree(t->gameObject());
    // One memo lives through all the changes, so a height remembered before a change and still
    // given after it shows up as a mismatch.
    GroundMemo memo;
    // Few places asked again and again, as resting bodies do, and a -0 that must
    // not be taken for 0.
    std::mt19937 rng(5);
    std::vector<std::pair<float, float>> places = {{0.0f, 0.0f}, {-0.0f, 0.0f}, {0.0f, -0.0f}};
    std::uniform_real_distribution<float> u(-200, 200);
    for (int i = 0; i < 90; ++i) places.emplace_back(u(rng), u(rng));
    // The changes add up: each works on the terrain the earlier ones left. The first does nothing
    // and checks the terrain as made.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"as made", [] {}},
        {"radius", [&] { t->radius += 3; }},
        {"beach", [&] { t->beachWidth += 2; }},
        {"plateau", [&] { t->baseHeight += 1; }},
        {"sea floor", [&] { t->seaFloor -= 2; }},
        {"sea level", [&] { t->seaLevel += 0.5f; }},
        {"noise", [&] { t->noise *= 2; }},
        {"size", [&] { t->size += 10; }},
        {"a hill moved", [&] { t->hills[0].x += 5; }},
        {"a hill added", [&] { t->hills.push_back({-20, -60, 30, 9}); }},
        {"a lake deepened", [&] { t->lakes[0].height += 1; }},
        {"the island moved", [&] { t->gameObject().setPosition({3, 1, -2}); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        for (int round = 0; round < 3; ++round)
            for (size_t i = 0; i < places.size(); ++i) {
                // There are 93 places, and 7 shares no factor with 93, so each round visits each
                // place once in a scattered order: 0, 7, 14 and so on. Rounds two and three ask
                // again for heights already requested since the change.
                const auto [x, z] = places[(i * 7 + size_t(round)) % places.size()];
                ASSERT_TRUE(sameBits(memo.height(*t, x, z), t->heightAt(x, z))) << x << ", " << z;
            }
    }
}

} // namespace
