// tree_resource.h — a tree whose model falls over when felled.
//
//   TreeResource::start    the node's audio source and animation controller
//   TreeResource::hit      every hit also shakes the tree ("Hit")
//   TreeResource::update   -1 < HP <= 0: wood, experience and advert count at
//                          once, popup, "Destroy" (the fall), the canvas goes,
//                          HP to -2; the model goes 3 s after the break
//
// The node's own object and trigger stay for the rest of the scene: a fallen tree
// still takes hits (sound, "Hit") but HP never passes the break test again.
#pragma once

#include "gathering/resource_node.h"

namespace cw {
class Animator;
}

namespace game {

class TreeResource final : public ResourceNode {
public:
    /// Marker: fallen, yield given.
    static constexpr float kFallenHP = -2.0f;
    /// Seconds from the break until the fallen model is removed.
    static constexpr float kModelSeconds = 3.0f;

    cw::ObjRef treeModel;
    cw::ObjRef woodResCanv;

    TreeResource() : ResourceNode(NodeKind::Tree) {}

    void start() override;
    void update() override;

private:
    void hit() override;

    cw::Animator* anim = nullptr;
};

} // namespace game
