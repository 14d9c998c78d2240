// tree_res.h — a tree that sinks into the ground when felled, then yields wood.
//
//   TreeRes::update        -1 < HP <= 0: start one more TreeDestroy (every frame
//                          while sinking, since TreeDestroy holds HP at -0.5)
//   TreeRes::TreeDestroy   sink one frame's worth, wait 2 s, then give the wood,
//                          experience and advert count, pop up and go
//
// Hits are those of every node (resource_node.h). Many TreeDestroy routines wait
// at once; the first to finish destroys the tree, which ends the others, so a
// tree gives exactly one wood.
#pragma once

#include "gathering/resource_node.h"

namespace game {

class TreeRes final : public ResourceNode {
public:
    /// Seconds between the breaking hit and the wood.
    static constexpr float kSinkSeconds = 2.0f;
    /// Sinking speed in units per second (one frame's worth per routine).
    static constexpr float kSinkSpeed = 20.0f;
    /// Held while sinking; still passes the break test on purpose.
    static constexpr float kSinkingHP = -0.5f;

    TreeRes() : ResourceNode(NodeKind::Tree) {}

    void update() override;

    cw::Routine TreeDestroy();
};

} // namespace game
