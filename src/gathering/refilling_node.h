// refilling_node.h — a node that is whole again the moment it breaks and yields a
// moment later, so it can be mined without end: stone and iron ore.
//
//   RefillingNode::update        floor < HP <= 0: start TreeDestroy
//   RefillingNode::TreeDestroy   HP back to 1 at once (so no second routine starts);
//                                0.1 s later the material, experience, advert
//                                count and a popup
//
// The refill leaves the bar alone: it shows the breaking hit (empty) until the
// next hit shows 1 minus that hit.
#pragma once

#include "gathering/resource_node.h"

#include <cstdint>

namespace game {

class RefillingNode : public ResourceNode {
public:
    /// Seconds between the break and the yield.
    static constexpr float kYieldDelay = 0.1f;

    void update() override;

    cw::Routine TreeDestroy();

protected:
    /// What one break gives, and where the break test ends below.
    struct Yield {
        float breakFloor; // the break test is breakFloor < HP <= 0
        float xp;         // added to the player's experience
        int32_t* material; // the inventory counter that gains 1
    };
    RefillingNode(NodeKind kind, Yield yield) : ResourceNode(kind), yield_(yield) {}

private:
    Yield yield_;
};

} // namespace game
