// cocos_enabl.cpp — the spawner's two alternating waits.
#include "gathering/cocos_enabl.h"

#include "core/shared_state.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

// Two routines hand over to each other without end, one waiting to spawn a coconut and the other
// waiting to remove it, so a spawner keeps at most one coconut out.
void CocosEnabl::start() {
    if (cw::GameObject* p = cocosPlase.get()) p->setActive(false);
    time = world().random().range(kMinTime, kMaxTimeExclusive);
    startRoutine(Cocos());
}

cw::Routine CocosEnabl::Cocos() {
    co_await cw::wait(float(time));
    cw::Vec3 at = gameObject().position();
    // Falls back to the spawner's own position when no marker is assigned; hiding the marker does
    // not affect its position.
    if (cw::GameObject* p = cocosPlase.get()) at = p->position();
    cw::GameObject* clone = world().clone(cocos, at, cw::Quat::identity());
    if (clone) clone->setActive(true);
    shared::Resources::worldCocosNumber += 1;
    instCocos = clone;
    startRoutine(WCocos());
}

cw::Routine CocosEnabl::WCocos() {
    co_await cw::wait(kShownSeconds);
    world().destroy(instCocos); // already gone when it was taken
    startRoutine(Cocos());
}

} // namespace game
