// game_registry_test.cpp — how every game class is described to the engine.
//
//   The frame loop visits only classes registered with a frame hook: a class
//   whose update() is not marked would silently stand still, and a marked one
//   without update() would be visited for nothing. Every class is checked
//   here by name, before any scene could attach one.
#include "core/game_registry.h"

#include "engine/registry.h"

#include <gtest/gtest.h>

namespace {

TEST(GameRegistryTest, EveryClassWithUpdateHasAFrameHookAndNoOther) {
    cw::Registry reg; // the game's classes only, not those tests add to the global one
    game::registerGame(reg);
    ASSERT_GT(reg.types().size(), 50u);
    for (const auto& t : reg.types())
        EXPECT_EQ(t->frameHook, t->declaresUpdate)
            << t->name << (t->declaresUpdate ? " has update() but no .frameHook()" : " has .frameHook() but no update()");
}

} // namespace
