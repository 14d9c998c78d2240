// walls.cpp — the gate's trigger handlers.
#include "building/walls.h"

#include "engine/object.h"
#include "engine/physics.h"

namespace game {

namespace {
constexpr const char* kOpenerTag = "Player";
}

// Replaces whatever the registered animator field held before start.
void Walls::start() { animator = gameObject().ref<cw::Animator>(); }

// Both flags are written on each entry, so they stay opposite; without an animator the handler
// does nothing.
void Walls::onTriggerEnter(cw::Collider& other) {
    if (other.gameObject().tag != kOpenerTag) return;
    if (auto* a = animator.get()) {
        a->setBool("open", true);
        a->setBool("close", false);
    }
}

// Mirror of the enter handler, with the same tag test.
void Walls::onTriggerExit(cw::Collider& other) {
    if (other.gameObject().tag != kOpenerTag) return;
    if (auto* a = animator.get()) {
        a->setBool("close", true);
        a->setBool("open", false);
    }
}

} // namespace game
