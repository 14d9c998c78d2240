// boost_canv.cpp — the offer's cycle. No running cycle is ever stopped: each
// paid boost adds one more, as the offer has always behaved.
#include "ads/boost_canv.h"

#include "core/shared_state.h"
#include "engine/world.h"

namespace game {

void BoostCanv::show(bool on) {
    if (cw::GameObject* o = boostCanv.get()) o->setActive(on);
}

void BoostCanv::start() {
    time = world().random().range(60, 120);
    show(false);
    startRoutine(StartCanv());
}

cw::Routine BoostCanv::StartCanv() {
    co_await cw::wait(float(time));
    show(true);
    startRoutine(StopCanv());
}

cw::Routine BoostCanv::StopCanv() {
    co_await cw::wait(20.0f);
    if (cw::Animator* a = animator.get()) a->setTrigger("Exit");
    co_await cw::wait(6.0f);
    show(false);
    startRoutine(StartCanv());
}

void BoostCanv::update() {
    if (!shared::BoostCanv::exitBool) return;
    show(false);
    startRoutine(StartCanv());
    world().clone(instCanv, gameObject().position(), cw::Quat::identity());
    shared::BoostCanv::exitBool = false;
}

} // namespace game
