// can_build.cpp — the placement ghost's overlap check and tint.
#include "building/can_build.h"

#include "core/shared_state.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/world.h"

namespace game {

namespace {
constexpr const char* kBlockingTag = "StaticModel";

void tintTree(cw::GameObject& obj, cw::Color c) {
    for (auto& comp : obj.components())
        if (auto* mesh = dynamic_cast<cw::MeshRenderer*>(comp.get())) mesh->setColor(c);
    for (cw::ObjectId id : obj.children())
        if (cw::GameObject* child = obj.world().get(id)) tintTree(*child, c);
}
} // namespace

void CanBuild::start() { shared::CanBuild::onTrigger = false; }

void CanBuild::update() {
    cw::Color tint = shared::CanBuild::onTrigger ? kBlocked : kFree;
    if (auto* m = material.get()) m->setColor(tint);
    // The ghost is built of several meshes that stand for one material.
    tintTree(gameObject(), tint);
}

void CanBuild::onTriggerEnter(cw::Collider& other) {
    if (other.gameObject().tag == kBlockingTag) shared::CanBuild::onTrigger = true;
}

void CanBuild::onTriggerExit(cw::Collider& other) {
    if (other.gameObject().tag == kBlockingTag) shared::CanBuild::onTrigger = false;
}

} // namespace game
