// tree_res.h — a tree that sinks into the ground when felled, then yields wood.
//
//   TreeRes::onTriggerEnter   a swing of a tool that works on trees takes hit points
//   TreeRes::update           0 >= HP > -1: start one more TreeDestroy (every frame
//                             while sinking, since TreeDestroy holds HP at -0.5)
//   TreeRes::TreeDestroy      sink one frame's worth, wait 2 s, then give the wood,
//                             experience and advert count, pop up and go
//
// Many TreeDestroy routines wait at once; the first to finish destroys the tree,
// which ends the others, so a tree gives exactly one wood.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace cw {
class AudioSource;
class Image;
} // namespace cw

namespace game {

class TreeRes final : public cw::Component {
public:
    /// Seconds between the breaking hit and the wood.
    static constexpr float kSinkSeconds = 2.0f;
    /// Sinking speed in units per second (one frame's worth per routine).
    static constexpr float kSinkSpeed = 20.0f;
    /// Held while sinking; still passes the break test on purpose.
    static constexpr float kSinkingHP = -0.5f;

    cw::Ref<cw::Image> hpImage;
    float HP = 1;
    cw::TemplateRef intsCanvas;

    void start() override;
    void update() override;
    void onTriggerEnter(cw::Collider& other) override;

    cw::Routine TreeDestroy();

private:
    cw::AudioSource* audioS = nullptr;
};

} // namespace game
