// stone_res.h — a stone that yields stone when broken and is whole again at once.
//
//   StoneRes::onTriggerEnter   bare hands, clubs and pickaxes take hit points
//   StoneRes::update           0 >= HP > -1: start TreeDestroy
//   StoneRes::TreeDestroy      HP back to 1 at once; 0.1 s later stone, experience,
//                              advert count and a popup
//
// The refill leaves the bar alone: it shows the breaking hit (empty) until the
// next hit shows 1 minus that hit.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace cw {
class AudioSource;
class Image;
} // namespace cw

namespace game {

class StoneRes final : public cw::Component {
public:
    /// Seconds between the break and the stone.
    static constexpr float kYieldDelay = 0.1f;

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
