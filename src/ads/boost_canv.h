// boost_canv.h — the timed boost offer: 10 wood and 10 stone for a rewarded advert.
//
//   BoostCanv   shows the offer after `time` s, for 20 s, plays "Exit", hides it
//               6 s later and starts over; a paid boost closes it at once, clones
//               the reward object and starts one more cycle
#pragma once

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class BoostCanv final : public cw::Component {
public:
    cw::ObjRef boostCanv;
    cw::TemplateRef instCanv;
    cw::Ref<cw::Animator> animator;
    int32_t time = 0;

    void start() override;
    void update() override;

private:
    cw::Routine StartCanv();
    cw::Routine StopCanv();
    void show(bool on);
};

} // namespace game
