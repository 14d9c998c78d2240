// intro_done.cpp — the opening: what is hidden, for how long, and what shows after.
#include "flow/intro_done.h"

#include "persistence/stored_keys.h"
#include "engine/world.h"

namespace game {

namespace {
void setActive(const cw::ObjRef& r, bool on) {
    if (cw::GameObject* o = r.get()) o->setActive(on);
}
} // namespace

void IntroDone::start() {
    setActive(tutorialCanvas, false);
    if (world().store().getInt(keys::Done) > 0) {
        setActive(cannvases, true);
        setActive(player, true);
        world().destroy(&gameObject());
        return;
    }
    setActive(cannvases, false);
    setActive(player, false);
    startRoutine(Done());
}

cw::Routine IntroDone::Done() {
    co_await cw::wait(11.12f);
    setActive(cannvases, true);
    setActive(player, true);
    setActive(tutorialCanvas, true);
    world().destroy(&gameObject());
}

} // namespace game
