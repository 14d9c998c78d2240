// destroy_mine_canvas.cpp — the popup's sound, its timer and its removal.
#include "gathering/destroy_mine_canvas.h"

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

void DestroyMineCanvas::start() {
    audioS = getComponent<cw::AudioSource>();
    if (audioS) audioS->play();
    destroy = false;
    startRoutine(Destroy());
}

void DestroyMineCanvas::update() {
    if (destroy) world().destroy(&gameObject());
}

cw::Routine DestroyMineCanvas::Destroy() {
    co_await cw::wait(kLifetime);
    destroy = true;
}

} // namespace game
