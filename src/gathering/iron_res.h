// iron_res.h — iron ore that yields iron when broken and is whole again at once.
//
//   IronRes::onTriggerEnter   bare hands, clubs and pickaxes take hit points
//   IronRes::update           0 >= HP > -2: start TreeDestroy
//   IronRes::TreeDestroy      HP back to 1 at once; 0.1 s later iron, experience,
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

class IronRes final : public cw::Component {
public:
    /// Seconds between the break and the iron.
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
