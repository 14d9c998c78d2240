// threat_watch.h — a native or the crocodile coming for the player is seen coming.
//
//   hints::edgeAnchor   where on the screen's edge a marker stands for a
//                       direction `degrees` off the player's heading (0 ahead,
//                       90 right): anchors from 0 to 1, top-left origin
//   ThreatWatch         on the interface: the nearest live creature within its
//                       own chase radius gets `marker` at the screen's edge on
//                       its side, with its name in `markerText`; the `alert`
//                       clip sounds when a chase begins
#pragma once

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/ui.h"

#include <vector>

namespace game {

namespace hints {
struct Anchor {
    float x, y;
};
[[nodiscard]] Anchor edgeAnchor(float degrees);
} // namespace hints

class ThreatWatch final : public cw::Component {
public:
    cw::ObjRef player;
    cw::ObjRef marker;
    cw::Ref<cw::Text> markerText;
    cw::ClipRef alert;
    float quietFor = 6; // seconds between two alerts

    void update() override;

    [[nodiscard]] int alerts() const { return alerts_; }

private:
    // Creatures are never cloned after the scene starts: gathered once, with
    // their hit points and chase radius, which live as long as their object.
    struct Creature {
        cw::ObjectId id;
        const float* hp;
        const float* radius;
        const char* name;
    };
    void gather();

    std::vector<Creature> creatures_;
    bool gathered_ = false;
    bool chased_ = false;
    double lastAlert_ = -1e9;
    int alerts_ = 0;
};

} // namespace game
