// resource_node.h — what the four resource-node classes share: hit points that
// the tool in the player's hand takes, the HP bar and hit sound, and the popup
// of a break.
//
//   ResourceNode::start            finds the node's own audio source (the hit sound)
//   ResourceNode::onTriggerEnter   a tool that works on this kind of node takes its
//                                  damage off HP (32-bit float); the bar shows the
//                                  new HP and the hit sound plays from the start
//   ResourceNode::hit              what a class adds to a hit (a falling tree shakes)
//   ResourceNode::popUp            the break's popup, cloned at the node, no rotation
//
// A hit never looks at the node's state: a sinking, fallen or refilled node takes
// it all the same. How a node breaks is each class's own.
#pragma once

#include "gathering/node_damage.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace cw {
class AudioSource;
class Image;
} // namespace cw

namespace game {

class ResourceNode : public cw::Component {
public:
    cw::Ref<cw::Image> hpImage;
    float HP = 1;
    cw::TemplateRef intsCanvas;

    /// Which damage row the node takes hits by (what a swing at it would do).
    [[nodiscard]] NodeKind kind() const { return kind_; }

    void start() override;
    void onTriggerEnter(cw::Collider& other) override;

protected:
    explicit ResourceNode(NodeKind kind) : kind_(kind) {}
    /// Called after each hit has been applied.
    virtual void hit() {}
    void popUp();

private:
    NodeKind kind_;
    cw::AudioSource* audioS = nullptr;
};

} // namespace game
