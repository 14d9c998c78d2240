// creature_scene.h — small scenes for the creature tests.
//
//   CreatureTest             GameFixture plus helpers for one creature on open ground
//   CreatureTest::loadOne    a guard, patroller or crocodile from its shipped template,
//                            a stand-in player "P" and a post/marker object "Goal"
//   CreatureTest::hitter     an object with a collider carrying a tag, to hit with
//   CreatureTest::hit        delivers one trigger enter from that tag to the creature
//
// Without a Terrain the world has no navigation mesh, so agents walk straight and
// the ground is flat at y = 0.
#pragma once

#include "creatures/croco_idle.h"
#include "creatures/oboreg_idle.h"
#include "creatures/oboreg_walk.h"
#include "engine/nav_agent.h"
#include "engine/physics.h"
#include "support/game_fixture.h"

#include <string>

namespace test {

enum class Kind { Guard, Patroller, Crocodile };

inline const char* kindName(Kind k) {
    switch (k) {
    case Kind::Guard: return "guard";
    case Kind::Patroller: return "patroller";
    case Kind::Crocodile: return "crocodile";
    }
    return "?";
}

class CreatureTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        addTemplate("TestBlood", R"({"root": {"name": "TestBlood"}})");
    }

    /// One creature at the origin facing +z, its post or marker "Goal" at `goal`,
    /// the stand-in player "P" at `player`.
    void loadOne(Kind kind, cw::Vec3 player, cw::Vec3 goal) {
        const char* tmpl = kind == Kind::Guard ? "NativeGuard"
                           : kind == Kind::Patroller ? "Native" : "Crocodile";
        const char* cls = kind == Kind::Guard ? "OboregIdle"
                          : kind == Kind::Patroller ? "OboregWalk" : "Croco_Idle";
        const char* goalField = kind == Kind::Patroller ? "pointWolk" : "pointIdle";
        loadSceneText(std::string(R"({"objects": [
            {"name": "P", "tag": "Player", "position": )") + vec(player) + R"(},
            {"name": "Goal", "position": )" + vec(goal) + R"(},
            {"template": ")" + tmpl + R"(", "name": "C", "position": [0, 0, 0],
             "set": {")" + cls + R"(": {"player": "P", ")" + goalField +
                      R"(": "Goal", "bloodVFX": "TestBlood"}}}]})");
        creature = object("C");
        ASSERT_NE(creature, nullptr);
        agent = creature->getComponent<cw::NavMeshAgent>();
        anim = creature->getComponent<cw::Animator>();
        ASSERT_NE(agent, nullptr);
        ASSERT_NE(anim, nullptr);
    }

    static std::string vec(cw::Vec3 v) {
        return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
    }

    /// The creature component's HP, whichever kind it is.
    float& hp() {
        if (auto* g = creature->getComponent<game::OboregIdle>()) return g->HP;
        if (auto* w = creature->getComponent<game::OboregWalk>()) return w->HP;
        return creature->getComponent<game::Croco_Idle>()->HP;
    }

    cw::Collider& hitter(const std::string& tag) {
        cw::GameObject* h = world->create("Hitter " + tag);
        h->tag = tag;
        h->setPosition({0, -50, 0}); // out of everybody's way
        auto* c = h->addComponent<cw::SphereCollider>();
        c->isTrigger = true;
        c->enabled = false; // only delivered by hand, never found by the physics step
        return *c;
    }

    void hit(cw::Collider& from) {
        auto* body = creature->getComponent<cw::CapsuleCollider>();
        ASSERT_NE(body, nullptr);
        cw::Physics::deliverEnter(*body, from);
    }

    cw::GameObject* creature = nullptr;
    cw::NavMeshAgent* agent = nullptr;
    cw::Animator* anim = nullptr;
};

} // namespace test
