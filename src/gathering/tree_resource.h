// tree_resource.h — a tree whose model falls over when felled.
//
//   TreeResource::onTriggerEnter   a swing takes hit points and shakes the tree ("Hit")
//   TreeResource::update           0 >= HP > -1: wood, experience and advert count at
//                                  once, popup, "Destroy" (the fall), the canvas goes,
//                                  HP to -2; the model goes 3 s after the break
//
// The node's own object and trigger stay for the rest of the scene: a fallen tree
// still takes hits (sound, "Hit") but HP never passes the break test again.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace cw {
class Animator;
class AudioSource;
class Image;
} // namespace cw

namespace game {

class TreeResource final : public cw::Component {
public:
    /// Marker: fallen, yield given.
    static constexpr float kFallenHP = -2.0f;
    /// Seconds from the break until the fallen model is removed.
    static constexpr float kModelSeconds = 3.0f;

    cw::Ref<cw::Image> hpImage;
    float HP = 1;
    cw::TemplateRef intsCanvas;
    cw::ObjRef treeModel;
    cw::ObjRef woodResCanv;

    void start() override;
    void update() override;
    void onTriggerEnter(cw::Collider& other) override;

private:
    cw::AudioSource* audioS = nullptr;
    cw::Animator* anim = nullptr;
};

} // namespace game
