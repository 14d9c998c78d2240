// threat_watch.h — a native or the crocodile coming for the player is seen coming.
//
//   hints::k...StillNear  the warnings on coming back to life beside a creature
//   hints::edgeAnchor   where on the screen's edge a marker stands for a
//                       direction `degrees` off the player's heading (0 ahead,
//                       90 right): anchors from 0 to 1, top-left origin
//   ThreatWatch         on the interface: the nearest live creature within its
//                       own chase radius gets `marker` at the screen's edge on
//                       its side, with its name in `markerText`; the `alert`
//                       clip sounds when a chase begins; a castaway brought
//                       back to life within a creature's reach is warned that
//                       it is still there (the revive moves no one)
#pragma once

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

#include <cstdint>
#include <vector>

namespace game {

namespace hints {
struct Anchor {
    float x, y;
};
[[nodiscard]] Anchor edgeAnchor(float degrees);
/// The warnings on coming back to life within a creature's chase radius.
inline constexpr const char* kNativeStillNear = "A native is still near - run!";
inline constexpr const char* kCrocodileStillNear = "The crocodile is still near - run!";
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
        const char* stillNear; // the warning on coming back to life beside it
    };
    void gather();

    std::vector<Creature> creatures_;
    bool gathered_ = false;
    bool chased_ = false;
    bool seen_ = false;
    uint64_t lastFrame_ = 0; // the frame this last ran in
    double lastAlert_ = -1e9;
    int alerts_ = 0;
};

} // namespace game
